#include "sdk/version_type.h"

#include <cstdio>

namespace sdk {

std::string VersionType::String() const {
  if (Major == 0 && Minor == 0 && Build == 0) return "";
  return Dotted();
}

std::string VersionType::Dotted() const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d.%d.%d", Major, Minor, Build);
  return buf;
}

}  // namespace sdk
