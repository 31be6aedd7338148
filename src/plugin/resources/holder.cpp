#include "plugin/resources/holder.h"

namespace plugin::resources {

base::Error JSONErrorHolder::Accept(std::string_view body) {
  json::Reader reader(body);
  if (auto e = reader.Skip(); !e.ok()) return e;
  return reader.End();
}

}  // namespace plugin::resources
