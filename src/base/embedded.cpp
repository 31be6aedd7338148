#include "base/embedded.h"

#include <zlib.h>

#include <algorithm>

namespace base {

Result<std::string> Gunzip(const unsigned char* data, std::size_t size) {
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return Fail("gzip: cannot initialise");
  zs.next_in = const_cast<unsigned char*>(data);
  zs.avail_in = static_cast<uInt>(size);
  std::string out;
  char buffer[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<unsigned char*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buffer, sizeof buffer - zs.avail_out);
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return Fail(std::string("gzip: ") + (zs.msg ? zs.msg : "unexpected EOF"));
  return out;
}

const EmbeddedFile* FindEmbedded(std::string_view requested) {
  std::string name(requested);
  std::replace(name.begin(), name.end(), '\\', '/');
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

Result<std::string> ReadEmbedded(std::string_view requested) {
  const EmbeddedFile* f = FindEmbedded(requested);
  if (f == nullptr) return Fail("Asset " + std::string(requested) + " not found");
  if (!f->gzipped) return std::string(reinterpret_cast<const char*>(f->data), f->size);
  auto content = Gunzip(f->data, f->size);
  if (!content) {
    return Fail("Read \"" + std::string(f->name) + "\": " + content.error().message());
  }
  return content;
}

}  // namespace base
