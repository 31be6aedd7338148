/*
 * Copies reply text while a decoder reads it, and accepts an error body only when it is one JSON
 * value.
 */
#include "plugin/resources/holder.h"

namespace plugin::resources {

std::string_view CopyingSource::Next() {
  const std::string_view piece = from_.Next();
  copy_.append(piece);
  return piece;
}

base::Error JSONErrorHolder::Accept(std::string_view body) {
  json::Reader reader(body);
  if (auto e = reader.Skip(); !e.ok()) return e;
  return reader.End();
}

}  // namespace plugin::resources
