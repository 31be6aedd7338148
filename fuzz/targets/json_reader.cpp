// The JSON pull reader against nlohmann's parser as an oracle (same decision, same values), and
// against itself fed the same text in chunks whose sizes the input chooses.
//
// Input: byte 0 gives a count n (0-7) of chunk-size bytes that follow (each 1-32 bytes; the
// last repeats; n = 0 hands the text in one chunk); the rest is the JSON text.

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "json/reader.h"
#include "tests/support/chunk_source.h"

namespace fuzz {
namespace json_reader_target {

struct Outcome {
  bool ok = false;
  std::string error;
  nlohmann::json value;
};

Outcome ReadAll(json::Reader& r) {
  Outcome o;
  auto v = r.Any();
  if (!v) {
    o.error = v.error().message();
    return o;
  }
  if (auto e = r.End(); !e.ok()) {
    o.error = e.message();
    return o;
  }
  o.ok = true;
  o.value = std::move(*v);
  return o;
}

// Every number as a double, as the reader reads them.
nlohmann::json NumbersAsDoubles(const nlohmann::json& v) {
  if (v.is_number()) return nlohmann::json(v.get<double>());
  if (v.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : v) out.push_back(NumbersAsDoubles(e));
    return out;
  }
  if (v.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [k, e] : v.items()) out[k] = NumbersAsDoubles(e);
    return out;
  }
  return v;
}

// Equal values, doubles compared bit for bit apart from the sign of zero.
bool SameValue(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_number_float()) {
    double x = a.get<double>(), y = b.get<double>();
    return x == y;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!SameValue(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !SameValue(*it, *other)) return false;
    }
    return true;
  }
  return a == b;
}

// What nlohmann's parser says about `text`; nullopt when the comparison does not apply: input
// with a NUL byte, a leading byte-order mark (which it skips), invalid UTF-8 or lone surrogate
// escapes (which the reader turns into U+FFFD on purpose).
std::optional<Outcome> Oracle(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
  Outcome o;
  try {
    o.value = NumbersAsDoubles(nlohmann::json::parse(text));
    o.ok = true;
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    if (what.find("UTF-8") != std::string::npos || what.find("surrogate") != std::string::npos) {
      return std::nullopt;
    }
    o.error = what;
  } catch (const nlohmann::json::exception& e) {
    o.error = e.what();  // e.g. a number out of range
  }
  return o;
}

std::string Dump(const nlohmann::json& v) {
  return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int Depth(const nlohmann::json& v) {
  int d = 0;
  if (v.is_structured()) {
    for (const auto& e : v) d = std::max(d, Depth(e));
    ++d;
  }
  return d;
}

}  // namespace json_reader_target

int FuzzJsonReader(const uint8_t* data, std::size_t size) {
  namespace t = json_reader_target;
  if (size == 0) return 0;
  std::size_t n = data[0] % 8;
  if (size < 1 + n) return 0;
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < n; ++i) sizes.push_back(data[1 + i] % 32 + 1);
  std::string_view text(reinterpret_cast<const char*>(data) + 1 + n, size - 1 - n);

  json::Reader whole_reader(text);
  t::Outcome whole = t::ReadAll(whole_reader);

  // The same text in chunks: the same decision, error and value.
  testutil::ChunkSource source(text, sizes);
  json::Reader chunk_reader(source);
  t::Outcome chunked = t::ReadAll(chunk_reader);
  if (!Check(whole.ok == chunked.ok && whole.error == chunked.error,
             "chunked read differs: whole \"" + whole.error + "\", chunked \"" + chunked.error +
                 "\" for " + Printable(text))) {
    return 0;
  }
  if (whole.ok) {
    Check(t::SameValue(whole.value, chunked.value),
          "chunked value differs for " + Printable(text));
    Check(whole_reader.Offset() == text.size() && chunk_reader.Offset() == text.size(),
          "offset at the end is not the text size for " + Printable(text));
  }

  // Skip accepts what Any accepts, and more only where Any cannot hold a number's value.
  json::Reader skip_reader(text);
  auto skipped = skip_reader.Skip();
  bool skip_ok = skipped.ok() && skip_reader.End().ok();
  Check(skip_ok == whole.ok || (skip_ok && whole.error.find("out of range") != std::string::npos),
        "Skip and Any disagree (" + whole.error + ") for " + Printable(text));

  // The oracle's own recursion stays shallow enough for the stack on inputs of fuzzing size.
  if (text.size() > (1u << 16)) return 0;
  auto oracle = t::Oracle(text);
  if (!oracle) return 0;
  if (!whole.ok && whole.error == "JSON nested too deeply") {
    Check(!oracle->ok || t::Depth(oracle->value) > 512, "depth limit hit early");
    return 0;
  }
  if (!Check(whole.ok == oracle->ok, "reader " + std::string(whole.ok ? "accepts" : "rejects") +
                                         " (" + whole.error + "), nlohmann " +
                                         (oracle->ok ? "accepts" : "rejects") + " (" +
                                         oracle->error + "): " + Printable(text))) {
    return 0;
  }
  if (whole.ok) {
    Check(t::SameValue(whole.value, oracle->value),
          "values differ: reader " + t::Dump(whole.value) + ", nlohmann " + t::Dump(oracle->value));
  }
  return 0;
}

}  // namespace fuzz
