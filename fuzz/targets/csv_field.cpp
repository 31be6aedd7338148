// The field-path resolver and the CSV writer (plugin/utils/csv.h). Field: a dotted path into any
// JSON document. CSVRecord: any fields; a small reader of quoted CSV must get them back.
//
// Input: byte 0 picks the part. Field: the path up to the first line feed, then the document.
// CSVRecord: fields separated by NUL bytes.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "json/reader.h"
#include "plugin/utils/csv.h"

namespace fuzz {
namespace csv_field_target {

// Splits one CSV record (ending in a line feed) back into fields: quoted fields with doubled
// quotes inside, plain fields as they are. Nullopt when the text is not one such record.
std::optional<std::vector<std::string>> ReadRecord(std::string_view text) {
  if (text.empty() || text.back() != '\n') return std::nullopt;
  text.remove_suffix(1);
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (true) {
    std::string field;
    if (i < text.size() && text[i] == '"') {
      ++i;
      while (true) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field.push_back(text[i++]);
      }
      if (i < text.size() && text[i] != ',') return std::nullopt;
    } else {
      while (i < text.size() && text[i] != ',') {
        if (text[i] == '"' || text[i] == '\n' || text[i] == '\r') return std::nullopt;
        field.push_back(text[i++]);
      }
    }
    fields.push_back(std::move(field));
    if (i >= text.size()) return fields;
    ++i;  // the comma
  }
}

void Record(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\0', start);
    fields.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const std::string record = plugin::utils::CSVRecord(fields);
  auto back = ReadRecord(record);
  // A single empty field is written as an empty line, which reads back as that one field.
  Check(back.has_value() && *back == fields,
        "CSV record does not read back: " + Printable(text) + " -> " + Printable(record));
}

void FieldPath(std::string_view text) {
  std::size_t newline = text.find('\n');
  std::string_view path = text.substr(0, newline);
  std::string_view document = newline == std::string_view::npos ? "" : text.substr(newline + 1);
  json::Reader reader(document);
  auto value = reader.Any();
  if (!value || !reader.End().ok()) return;
  auto field = plugin::utils::Field(*value, path);
  // A path without dots into an object names one member: a text member reads as itself.
  if (field && value->is_object() && path.find('.') == std::string_view::npos) {
    auto member = value->find(std::string(path));
    if (member != value->end() && member->is_string()) {
      Check(*field == member->get<std::string>(), "Field read another value for " +
                                                      Printable(path));
    }
  }
}

}  // namespace csv_field_target

int FuzzCsvField(const uint8_t* data, std::size_t size) {
  namespace t = csv_field_target;
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    t::FieldPath(text);
  } else {
    t::Record(text);
  }
  return 0;
}

}  // namespace fuzz
