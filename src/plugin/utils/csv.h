#pragma once
// Search results saved as a CSV file, and dotted paths into a result as text.

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/codec.h"
#include "json/select.h"
#include "plugin/models/global_catalog.h"
#include "sdk/terminal/ui.h"

namespace plugin::utils {

/// The file the search writes its CSV export to, in the working directory.
inline constexpr char kCSVFileName[] = "results.csv";

/// One CSV record: the fields joined by "," and a line feed. A field is enclosed in double quotes
/// (an inner quote doubled) when it holds ",", a double quote, a carriage return or a line feed,
/// when it begins with white space, or when it is exactly "\.".
std::string CSVRecord(const std::vector<std::string>& fields);

/// The fields of one object in the CSV export: Id, Name, Kind, then its extra fields.
std::vector<std::string> CSVFields(const models::GCobject& object,
                                   const std::set<std::string>& columns);

/// The members of an object that CSVFields shows, for reading no others.
const json::Select<models::GCobject>& CSVFieldMembers();

/// Appends the object's Group, Provider and Tags for the extra columns named in `columns`
/// (other names are ignored), as the CSV export and the search table show them.
void AppendExtraFields(std::vector<std::string>& row, const models::GCobject& object,
                       const std::set<std::string>& columns);
/// The members of an object that AppendExtraFields shows.
const json::Select<models::GCobject>& ExtraFieldMembers();

/// Creates or truncates the file at `path` (the commands use kCSVFileName in the working
/// directory; a symbolic link there is refused) and writes the rows (CSVFields of each object,
/// taken as the objects arrive so they need not be held) into it with WriteCSV.
/// ErrCreatingCSVFile when the file cannot be opened.
base::Error SaveCSVRowsAt(sdk::terminal::UI& ui, const std::vector<std::vector<std::string>>& rows,
                          const std::set<std::string>& columns, const std::string& path);

/// Writes the translated headers for `columns`, then the rows, to `file` through a 4096-byte
/// buffer, and closes `file` on every way out. ErrWritingFile when a record, the last flush or
/// the close fails (what was written before stays); says "Successfully created 'results.csv'"
/// on the UI only once the whole file is written and closed.
base::Error WriteCSV(sdk::terminal::UI& ui, std::FILE* file,
                     const std::vector<std::vector<std::string>>& rows,
                     const std::set<std::string>& columns);

/// The value at a dotted path of a JSON object, as text: "" for a missing or null value, a text
/// as it is, true/false, a number in its shortest form. A path that ends at an object or a list
/// fails with "Invalid property: <path>. Property must be a something convertable to a string".
/// Walking stops at a value that is not an object: the remaining pieces change nothing.
base::Result<std::string> Field(const json::Any& object, std::string_view path);

}  // namespace plugin::utils
