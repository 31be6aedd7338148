#include "sdk/configuration/persistor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_util.h"

namespace sdk::configuration {
namespace {

namespace fs = std::filesystem;

// A record that is its own text; "bad" input does not decode.
class TextData : public DataInterface {
 public:
  explicit TextData(std::string text = "") : text(std::move(text)) {}
  base::Result<std::string> Marshal() const override { return text; }
  base::Error Unmarshal(std::string_view bytes) override {
    if (bytes == "bad") return base::Error::New("undecodable");
    text = bytes;
    return {};
  }
  std::string text;
};

unsigned Mode(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

TEST(DiskPersistorTest, MissingFileIsCreatedOwnerOnlyWithItsDirectories) {
  testutil::TempDir dir;
  const std::string path = dir.Join("a/b/config.json");
  DiskPersistor persistor(path);
  EXPECT_FALSE(persistor.Exists());
  TextData data("initial");
  ASSERT_TRUE(persistor.Load(data).ok());
  EXPECT_TRUE(persistor.Exists());
  EXPECT_EQ(testutil::ReadFile(path), "initial");
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(Mode(dir.Join("a")), 0700u);
  EXPECT_EQ(Mode(dir.Join("a/b")), 0700u);
}

TEST(DiskPersistorTest, ExistingFileIsReadIntoTheRecord) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.Join("config.json"), "stored");
  TextData data("initial");
  ASSERT_TRUE(DiskPersistor(dir.Join("config.json")).Load(data).ok());
  EXPECT_EQ(data.text, "stored");
}

TEST(DiskPersistorTest, UndecodableFileIsReportedOrRecreatedByPolicy) {
  testutil::TempDir dir;
  const std::string path = dir.Join("config.json");
  testutil::WriteFile(path, "bad");
  TextData data("initial");

  base::Error err = DiskPersistor(path, BadFilePolicy::kReport).Load(data);
  EXPECT_EQ(err.message(), "cannot decode " + path + ": undecodable");
  EXPECT_EQ(testutil::ReadFile(path), "bad");

  ASSERT_TRUE(DiskPersistor(path, BadFilePolicy::kRecreate).Load(data).ok());
  EXPECT_EQ(testutil::ReadFile(path), "initial");
}

TEST(DiskPersistorTest, SaveReplacesTheFileWithoutLeavingTemporaries) {
  testutil::TempDir dir;
  const std::string path = dir.Join("config.json");
  testutil::WriteFile(path, "a much longer old content");
  fs::permissions(path, fs::perms(0644));
  ASSERT_TRUE(DiskPersistor(path).Save(TextData("new")).ok());
  EXPECT_EQ(testutil::ReadFile(path), "new");
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(DiskPersistorTest, SaveThroughASymbolicLinkKeepsTheLink) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.Join("real/config.json"), "old");
  fs::create_symlink(dir.Join("real/config.json"), dir.Join("link.json"));
  ASSERT_TRUE(DiskPersistor(dir.Join("link.json")).Save(TextData("new")).ok());
  EXPECT_TRUE(fs::is_symlink(dir.Join("link.json")));
  EXPECT_EQ(testutil::ReadFile(dir.Join("real/config.json")), "new");
}

TEST(DiskPersistorTest, FailedSaveLeavesTheOldFile) {
  testutil::TempDir dir;
  const std::string path = dir.Join("config.json");
  testutil::WriteFile(path, "old");
  class Failing : public TextData {
    base::Result<std::string> Marshal() const override { return base::Fail("cannot encode"); }
  };
  EXPECT_EQ(DiskPersistor(path).Save(Failing()).message(), "cannot encode");
  // A directory in the file's place makes the rename fail after the temporary was written.
  fs::create_directories(dir.Join("dir.json/x"));
  base::Error err = DiskPersistor(dir.Join("dir.json")).Save(TextData("new"));
  EXPECT_FALSE(err.ok());
  EXPECT_EQ(testutil::ReadFile(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace sdk::configuration
