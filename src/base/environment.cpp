/*
 * Puts one interface over either the process's variables or a map. FirstNonEmpty goes through the
 * virtual Lookup, so it works the same on both. Both keep an unset variable apart from an empty
 * one.
 */
#include "base/environment.h"

#include <cerrno>
#include <cstdlib>

namespace base {
namespace {

class ProcessEnv : public Environment {
 public:
  std::optional<std::string> Lookup(std::string_view name) const override {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    // Copied at once, since a later setenv may invalidate the storage getenv points into.
    return std::string(value);
  }
  bool Set(std::string_view name, std::string_view value) override {
    // The 1 overwrites an existing value, as insert_or_assign does in the map.
    return setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
  }
};

}  // namespace

std::string Environment::FirstNonEmpty(std::initializer_list<std::string_view> names) const {
  for (std::string_view name : names) {
    std::optional<std::string> value = Lookup(name);
    if (value && !value->empty()) return *value;
  }
  return "";
}

Environment& ProcessEnvironment() {
  static ProcessEnv env;
  return env;
}

std::optional<std::string> MapEnvironment::Lookup(std::string_view name) const {
  auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return it->second;
}

bool MapEnvironment::Set(std::string_view name, std::string_view value) {
  // As setenv: a name must be non-empty and free of "=".
  if (name.empty() || name.find('=') != std::string_view::npos) {
    errno = EINVAL;
    return false;
  }
  vars_.insert_or_assign(std::string(name), std::string(value));
  return true;
}

void MapEnvironment::Unset(std::string_view name) {
  auto it = vars_.find(name);
  if (it != vars_.end()) vars_.erase(it);
}

}  // namespace base
