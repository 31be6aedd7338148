/*
 * Checks the CSV export from the quoting of one field up to the file on disk, and the lookup of
 * dotted paths in JSON objects. The file tests go through SaveToCSVAt, which turns objects into
 * rows and saves them under a temporary directory. The fault tests hand WriteCSV a stdio stream
 * whose writes or close fail on demand. Besides the returned error they look at out_, because the
 * success line must not appear after a failure.
 */
#include "plugin/utils/csv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "plugin/utils/rich_records_fixture.h"
#include "support/test_util.h"

namespace plugin::utils {
namespace {

// The export as the search command makes it: each object's fields, then the file.
base::Error SaveToCSVAt(sdk::terminal::UI& ui, const std::vector<models::GCobject>& objects,
                        const std::set<std::string>& columns, const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  for (const models::GCobject& o : objects) rows.push_back(CSVFields(o, columns));
  return SaveCSVRowsAt(ui, rows, columns, path);
}

// A field is quoted when it holds a comma, a quote, a line break or a carriage return, when it
// starts with white space, or when it is exactly \. and nothing more. Quotes inside are doubled.
// White space at the end needs no quotes, and the no-break space, two bytes in UTF-8, counts as
// leading white space too.
TEST(CSVTest, QuotingAsGoWritesIt) {
  struct Case {
    std::string field;
    std::string written;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {" leading blank", "\" leading blank\""},
      {"\tleading tab", "\"\tleading tab\""},
      {"\xc2\xa0no-break space", "\"\xc2\xa0no-break space\""},
      {"trailing blank ", "trailing blank "},
      {"\\.", "\"\\.\""},
      {"\\.x", "\\.x"},
      {"Zürich – Ærø", "Zürich – Ærø"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CSVRecord({c.field}), c.written + "\n") << c.field;
  }
  EXPECT_EQ(CSVRecord({"a", "", "b c"}), "a,,b c\n");
}

class SaveToCSVTest : public ::testing::Test {
 protected:
  void SetUp() override { plugin::i18n::Init(); }
  // The first object has quotes in its name and two tags, which meets both the doubling of quotes
  // and the comma inside a field. The second leaves group, provider and tags unset, to show what
  // defaults print: "false" and an empty field.
  std::vector<models::GCobject> Objects() {
    models::GCobject a;
    a.ID = "id-1";
    a.Name = "cloud \"object\" storage";
    a.Kind = "service";
    a.Group = true;
    a.Provider.Name = "Orvane";
    a.Tags = {"a", "b"};
    models::GCobject b;
    b.ID = "id-2";
    b.Name = "dns";
    b.Kind = "iaas";
    return {a, b};
  }
  std::string Path() const { return dir_.Join("results.csv"); }

  testutil::TempDir dir_;
  std::istringstream in_;
  std::ostringstream out_, err_;
  sdk::terminal::terminalUI ui_{in_, out_, err_};
};

TEST_F(SaveToCSVTest, ColumnsInTheirOrderAndTheFileReplaced) {
  testutil::WriteFile(Path(), "old content that is longer than the new one\n\n\n\n\n\n\n\n");
  // A std::set sorts its names, so giving tags before group changes nothing. The unknown name adds
  // no column and is no error.
  ASSERT_TRUE(SaveToCSVAt(ui_, Objects(), {"tags", "group", "unknown"}, Path()).ok());
  EXPECT_EQ(testutil::ReadFile(Path()),
            "Id,Name,Kind,Group,Tags\n"
            "id-1,\"cloud \"\"object\"\" storage\",service,true,\"a,b\"\n"
            "id-2,dns,iaas,false,\n");
  EXPECT_EQ(out_.str(), "Successfully created 'results.csv'\n");
  struct stat st;
  ASSERT_EQ(stat(Path().c_str(), &st), 0);

  // The header alone is 13 bytes, far shorter than what the first save left, so a file that was
  // not truncated would show the old tail.
  ASSERT_TRUE(SaveToCSVAt(ui_, {}, {}, Path()).ok());
  EXPECT_EQ(testutil::ReadFile(Path()), "Id,Name,Kind\n");
}

TEST_F(SaveToCSVTest, NewFileIsReadableAndWritableByAllBeforeTheUmask) {
  // The umask belongs to the whole process, so it is fixed for this one save and then put back. A
  // file created with 0666 under 022 ends up as 0644.
  mode_t old = umask(022);
  ASSERT_TRUE(SaveToCSVAt(ui_, {}, {}, Path()).ok());
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(SaveToCSVTest, WhatCannotBeCreatedIsReportedAndNothingElseTouched) {
  // A directory of that name.
  std::filesystem::create_directories(Path());
  EXPECT_TRUE(SaveToCSVAt(ui_, Objects(), {}, Path()).Is(errors::ErrCreatingCSVFile()));
  // Frees the name for the link; the directory is still empty, so a plain remove is enough.
  std::filesystem::remove(Path());
  // A link to another file: not followed, the other file keeps its content.
  testutil::WriteFile(dir_.Join("precious.txt"), "keep me");
  std::filesystem::create_symlink(dir_.Join("precious.txt"), Path());
  EXPECT_TRUE(SaveToCSVAt(ui_, Objects(), {}, Path()).Is(errors::ErrCreatingCSVFile()));
  EXPECT_EQ(testutil::ReadFile(dir_.Join("precious.txt")), "keep me");
  // A directory that is gone.
  EXPECT_TRUE(SaveToCSVAt(ui_, Objects(), {}, dir_.Join("gone/results.csv"))
                  .Is(errors::ErrCreatingCSVFile()));
  // None of the three failures printed the success line.
  EXPECT_EQ(out_.str(), "");
}

// A stream that takes `room` bytes, then refuses more for want of space; its close may fail.
struct FaultyFile {
  std::size_t room = SIZE_MAX;
  bool close_fails = false;
  std::string written;
  int closes = 0;

  // The stream keeps a pointer to this object, so the object must stay where it is until the
  // stream is closed.
  std::FILE* Open() {
    cookie_io_functions_t io{};
    io.write = [](void* self, const char* data, std::size_t size) -> ssize_t {
      auto* f = static_cast<FaultyFile*>(self);
      // Takes what still fits and reports a short count; an error comes once no room is left. With
      // room for 20 and 30 bytes offered, the first call takes 20 and the next one fails.
      const std::size_t n = std::min(size, f->room);
      if (n == 0) {
        errno = ENOSPC;
        return -1;
      }
      f->written.append(data, n);
      f->room -= n;
      return static_cast<ssize_t>(n);
    };
    io.close = [](void* self) {
      auto* f = static_cast<FaultyFile*>(self);
      ++f->closes;
      return f->close_fails ? -1 : 0;
    };
    return fopencookie(this, "w", io);
  }
};

TEST_F(SaveToCSVTest, SuccessIsSaidOnlyForAFileWrittenAndClosedWhole) {
  // Header and row make 13 + 17 = 30 bytes, few enough to wait in the stdio buffer until the
  // stream is flushed, so an error shows up at the very end. The 400 rows below overrun their 5000
  // bytes while records are still being written.
  const std::vector<std::vector<std::string>> small = {{"id-1", "cos", "service"}};
  const std::vector<std::vector<std::string>> large(400, {"id", std::string(40, 'n'), "service"});
  struct Case {
    const char* what;
    FaultyFile file;
    const std::vector<std::vector<std::string>>& rows;
  } cases[] = {
      {"a record does not fit", {.room = 5000}, large},
      {"only the last flush fails", {.room = 0}, small},
      {"the last flush is short", {.room = 20}, small},
      {"the close fails", {.close_fails = true}, small},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* stream = c.file.Open();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(WriteCSV(ui_, stream, c.rows, {}).Is(errors::ErrWritingFile()));
    // WriteCSV owns the stream it is given and must close it exactly once, also after a failed
    // write; a second close would be undefined behaviour.
    EXPECT_EQ(c.file.closes, 1);
    EXPECT_EQ(out_.str(), "");
  }

  // What fitted stays; a whole file is said once it is closed.
  EXPECT_EQ(cases[2].file.written, "Id,Name,Kind\nid-1,co");
  FaultyFile whole;
  ASSERT_TRUE(WriteCSV(ui_, whole.Open(), large, {}).ok());
  EXPECT_EQ(whole.closes, 1);
  // 13 bytes of header, then 52 per row: 2 + 40 + 7 for the fields, two commas and the line break.
  EXPECT_EQ(whole.written.size(), 13 + 400 * 52u);
  EXPECT_EQ(out_.str(), "Successfully created 'results.csv'\n");
}

TEST_F(SaveToCSVTest, AFullDeviceIsAWriteError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // On Linux this device can be opened but refuses writes for want of space, hence the writing
  // error and not the creating one.
  EXPECT_TRUE(SaveToCSVAt(ui_, Objects(), {}, "/dev/full").Is(errors::ErrWritingFile()));
  EXPECT_EQ(out_.str(), "");
}

TEST_F(SaveToCSVTest, AReadOnlyDirectoryIsReported) {
  // Root passes over the permission bits, so the save would succeed.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  std::filesystem::create_directories(dir_.Join("ro"));
  chmod(dir_.Join("ro").c_str(), 0555);
  EXPECT_TRUE(SaveToCSVAt(ui_, Objects(), {}, dir_.Join("ro/results.csv"))
                  .Is(errors::ErrCreatingCSVFile()));
  chmod(dir_.Join("ro").c_str(), 0755);
}

// The export's fields of an entry read with only the members they show are those of the whole
// entry, every extra column shown.
TEST(CSVTest, FieldsReadAllTheyShow) {
  const std::set<std::string> columns = {"group", "provider", "tags"};
  // The filled record uses each member's key as its text, so the second "name text" is the name
  // inside the provider and not the object's own.
  EXPECT_EQ(testing::ShownAlike(testing::Rich<models::GCobject>(), CSVFieldMembers(),
                                [&](const models::GCobject& o) { return CSVFields(o, columns); }),
            (std::vector<std::string>{"id text", "name text", "kind text", "true", "name text",
                                      "tags text,tags text"}));
}

TEST(FieldTest, DottedPaths) {
  const json::Any object = json::Any::parse(R"({
    "name": "cos", "count": 3, "ratio": 0.25, "flag": true, "none": null,
    "metadata": {"ui": {"hidden": false, "tags": ["a"]}, "deep": {"a": {"b": {"c": "d"}}}}
  })");
  // Scalars become text, while null and absent members give an empty text without an error. A path
  // that goes on past a scalar stops there, so "name.further.pieces" gives "cos". A path that ends
  // at an object or a list fails.
  struct Case {
    std::string path;
    std::string text;
    bool fails;
  } cases[] = {
      {"name", "cos", false},
      {"count", "3", false},
      {"ratio", "0.25", false},
      {"flag", "true", false},
      {"none", "", false},
      {"missing", "", false},
      {"metadata.ui.hidden", "false", false},
      {"metadata.ui.absent", "", false},
      {"metadata.deep.a.b.c", "d", false},
      {"name.further.pieces", "cos", false},
      {"none.x", "", false},
      {"metadata.ui.tags", "", true},
      {"metadata.ui", "", true},
  };
  for (const Case& c : cases) {
    auto text = Field(object, c.path);
    if (c.fails) {
      ASSERT_FALSE(text.has_value()) << c.path;
      // The message names the whole dotted path, not just the piece where the lookup ended.
      EXPECT_EQ(text.error().message(), "Invalid property: " + c.path +
                                            ". Property must be a something convertable to a "
                                            "string");
    } else {
      ASSERT_TRUE(text.has_value()) << c.path;
      EXPECT_EQ(*text, c.text) << c.path;
    }
  }
}

}  // namespace
}  // namespace plugin::utils
