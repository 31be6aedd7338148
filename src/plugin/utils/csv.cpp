/*
 * Turns catalog objects into rows of text and rows into a CSV file, and reads single values out of
 * raw JSON. A row is three fixed cells plus the chosen extra columns, and the member selections
 * mirror those cells. Rows and header must be built from the same column set, because the writer
 * does not compare their widths. SaveCSVRowsAt opens the file and hands it to WriteCSV, which owns
 * it from then on.
 */
#include "plugin/utils/csv.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "base/strings.h"
#include "json/writer.h"
#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"

namespace plugin::utils {
namespace {

using plugin::i18n::T;

// An empty field stays bare, so the fields a, nothing and b give a,,b.
bool NeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  if (field == "\\.") return true;
  for (char c : field) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return base::StartsWithUnicodeSpace(field);
}

// All tags share one cell: a and b become a,b here, and the comma then makes CSVRecord enclose
// that cell in quotes.
std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) {
    if (!out.empty()) out += ',';
    out += t;
  }
  return out;
}

}  // namespace

std::string CSVRecord(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& field = fields[i];
    if (!NeedsQuotes(field)) {
      out += field;
      continue;
    }
    out += '"';
    // Doubling applies inside the enclosing quotes: the field a"b is written as "a""b".
    for (char c : field) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += '\n';
  return out;
}

void AppendExtraFields(std::vector<std::string>& row, const models::GCobject& o,
                       const std::set<std::string>& columns) {
  // The order of these tests fixes the order of the cells, whatever the set holds. WriteCSV tests
  // the same names in the same order for its header, so a new column has to be added in both
  // places and in ExtraFieldMembers.
  if (columns.contains("group")) row.push_back(o.Group ? "true" : "false");
  if (columns.contains("provider")) row.push_back(o.Provider.Name);
  if (columns.contains("tags")) row.push_back(Joined(o.Tags));
}

const json::Select<models::GCobject>& ExtraFieldMembers() {
  using models::GCobject;
  static const json::Select<GCobject> kMembers{
      json::KeyPath<&GCobject::Group>(),
      json::KeyPath<&GCobject::Provider, &models::GCProvider::Name>(),
      json::KeyPath<&GCobject::Tags>()};
  return kMembers;
}

std::vector<std::string> CSVFields(const models::GCobject& o,
                                   const std::set<std::string>& columns) {
  std::vector<std::string> row = {o.ID, o.Name, o.Kind};
  AppendExtraFields(row, o, columns);
  return row;
}

const json::Select<models::GCobject>& CSVFieldMembers() {
  using models::GCobject;
  static const json::Select<GCobject> kMembers =
      json::Select<GCobject>(json::KeyPath<&GCobject::ID>(), json::KeyPath<&GCobject::Name>(),
                             json::KeyPath<&GCobject::Kind>())
          .With(ExtraFieldMembers());
  return kMembers;
}

base::Error WriteCSV(sdk::terminal::UI& ui, std::FILE* file,
                     const std::vector<std::vector<std::string>>& rows,
                     const std::set<std::string>& columns) {
  char buffer[4096];
  // The buffer must be set before the first write, and it lives on this stack frame, so the stream
  // has to be closed before the function returns.
  std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
  auto write = [file](const std::vector<std::string>& fields) {
    const std::string record = CSVRecord(fields);
    // With an item size of 1, fwrite returns the bytes it accepted, so a smaller count means the
    // record was cut short.
    return std::fwrite(record.data(), 1, record.size(), file) == record.size();
  };

  std::vector<std::string> header = {T("Id"), T("Name"), T("Kind")};
  if (columns.contains("group")) header.push_back(T("Group"));
  if (columns.contains("provider")) header.push_back(T("Provider"));
  if (columns.contains("tags")) header.push_back(T("Tags"));
  bool whole = write(header);
  // The first failed record ends the loop, and the flush and close below still run.
  for (std::size_t i = 0; whole && i < rows.size(); ++i) whole = write(rows[i]);
  // Flushed before the buffer goes away, and closed, on every way out: a full disk often shows
  // only here. The records written before a failure stay.
  const bool flushed = std::fflush(file) == 0;
  // Kept apart from the flush result so that a failed flush cannot skip the close and leak the
  // stream.
  const bool closed = std::fclose(file) == 0;
  if (!whole || !flushed || !closed) return errors::ErrWritingFile();
  ui.Say("Successfully created 'results.csv'");
  return {};
}

base::Error SaveCSVRowsAt(sdk::terminal::UI& ui, const std::vector<std::vector<std::string>>& rows,
                          const std::set<std::string>& columns, const std::string& path) {
  // Created or replaced, readable and writable by all before the umask. A symbolic link in its
  // place is not followed, so no other file is overwritten.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errors::ErrCreatingCSVFile();
  std::FILE* file = fdopen(fd, "w");
  if (file == nullptr) {
    // Without a stream the descriptor still belongs to this function. Once fdopen succeeds, fclose
    // releases both.
    close(fd);
    return errors::ErrCreatingCSVFile();
  }
  return WriteCSV(ui, file, rows, columns);
}

base::Result<std::string> Field(const json::Any& object, std::string_view path) {
  std::vector<std::string> pieces = base::Split(path, '.');
  const json::Any* value = nullptr;
  if (object.is_object()) {
    auto it = object.find(pieces.front());
    if (it != object.end()) value = &*it;
  }
  // With {"a":{"b":5}} the path a.b.c finds a, then b, and stops at 5 because a number has no
  // members, giving "5". The path a.x.c ends at the missing x and gives "".
  for (std::size_t i = 1; i < pieces.size() && value != nullptr && !value->is_null(); ++i) {
    if (!value->is_object()) break;
    auto it = value->find(pieces[i]);
    value = it == value->end() ? nullptr : &*it;
  }
  if (value == nullptr || value->is_null()) return std::string();
  if (value->is_string()) return value->get<std::string>();
  if (value->is_boolean()) return std::string(value->get<bool>() ? "true" : "false");
  // Integers are tested before the general number case, which covers them too, so that large ones
  // are not rounded by a conversion to double.
  if (value->is_number_integer()) return value->dump();
  if (value->is_number()) return json::FormatDouble(value->get<double>());
  return base::Fail("Invalid property: " + std::string(path) +
                    ". Property must be a something convertable to a string");
}

}  // namespace plugin::utils
