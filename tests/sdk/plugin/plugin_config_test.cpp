/*
 * Drives pluginConfig against a real config.json in a temporary directory. With writes the file
 * and then builds a store over it; the store reads the file at its first use, not when it is
 * built. The getters return a value together with an error, and the value is the default when a
 * conversion fails. Set and Erase save at once under a file lock and bring in what other stores
 * wrote meanwhile, and the later tests check that along with file modes, failed saves and symbolic
 * links.
 */
#include "sdk/plugin/plugin_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "sdk/configuration/file_lock.h"
#include "support/test_util.h"

namespace sdk::plugin {
namespace {

class PluginConfigTest : public ::testing::Test {
 protected:
  // A store over `content`, written to the plug-in directory first.
  pluginConfig& With(const std::string& content) {
    // The file must be written before the first use of the store. A second call in the same test
    // replaces the store, so references from the earlier call dangle.
    testutil::WriteFile(path_, content);
    store_ = std::make_unique<pluginConfig>(path_);
    return *store_;
  }
  std::string File() { return testutil::ReadFile(path_); }

  testutil::TempDir dir_;
  // Built from dir_, so it has to be declared after it.
  std::string path_ = dir_.Join("plugins/zendel/config.json");
  std::unique_ptr<pluginConfig> store_;
};

// One file for all the getter tests. Numbers written as texts cover the prefixes, signs and limits
// that the integer and float getters accept or refuse, and the names that start with bad hold an
// element that cannot be converted.
constexpr const char* kValues = R"({
  "n30": 30, "n15": 1.5, "big": 1e21, "small": 1e-7, "neg": -2.7, "yes": true, "nul": null,
  "hex": "0x1F", "oct": "0o17", "lead0": "017", "bin": "-0b101", "dec": "+42", "letters": "abc",
  "i32max": "2147483647", "i32over": "0x80000000", "hugenum": 1e10,
  "t": "T", "f": "0", "ftext": "2.5e3", "fbad": "1.5x", "ftiny": "1e-400",
  "list": ["a", 1, true], "badlist": ["a", {}], "nums": [1, "2", 3.9], "badnums": [1, "x"],
  "map": {"a": 1, "b": "x"}, "badmap": {"a": []}
})";

std::string Text(const base::Error& e) { return e.message(); }

TEST_F(PluginConfigTest, TextGetter) {
  auto& c = With(kValues);
  struct {
    const char* key;
    const char* want;
  } cases[] = {{"n30", "30"},          {"n15", "1.5"},  {"big", "1000000000000000000000"},
               {"small", "0.0000001"}, {"neg", "-2.7"}, {"yes", "true"},
               {"hex", "0x1F"},        {"absent", ""},  {"nul", ""}};
  for (const auto& tc : cases) {
    auto got = c.GetString(tc.key);
    EXPECT_EQ(got.value, tc.want) << tc.key;
    EXPECT_TRUE(got.err.ok()) << tc.key;
  }
  EXPECT_EQ(c.GetStringWithDefault("absent", "d").value, "d");
  // A value that is present but cannot be a text still yields the default; the error is what tells
  // this case from an absent key.
  auto bad = c.GetStringWithDefault("map", "d");
  EXPECT_EQ(bad.value, "d");
  EXPECT_EQ(Text(bad.err),
            "plugin config: invalid type of value for key 'map', expected type string, but got "
            "map[string]interface {}");
  // The typed error can be taken out of the general one, so callers need not parse the message.
  ASSERT_NE(bad.err.As<PluginConfigInvalidTypeError>(), nullptr);
  EXPECT_EQ(bad.err.As<PluginConfigInvalidTypeError>()->ExpectedType, "string");
}

TEST_F(PluginConfigTest, IntegerGetter) {
  auto& c = With(kValues);
  struct {
    const char* key;
    int32_t want;
    const char* got_type;  // null when it converts
  } cases[] = {{"n30", 30, nullptr},      {"neg", -2, nullptr},     {"n15", 1, nullptr},
               {"hex", 31, nullptr},      {"oct", 15, nullptr},     {"lead0", 15, nullptr},
               {"bin", -5, nullptr},      {"dec", 42, nullptr},     {"i32max", 2147483647, nullptr},
               {"absent", 7, nullptr},    {"letters", 7, "string"}, {"i32over", 7, "string"},
               {"hugenum", 7, "float64"}, {"yes", 7, "bool"},       {"list", 7, "[]interface {}"}};
  for (const auto& tc : cases) {
    auto got = c.GetIntWithDefault(tc.key, 7);
    EXPECT_EQ(got.value, tc.want) << tc.key;
    if (tc.got_type == nullptr) {
      EXPECT_TRUE(got.err.ok()) << tc.key << ": " << Text(got.err);
    } else {
      EXPECT_EQ(Text(got.err), std::string("plugin config: invalid type of value for key '") +
                                   tc.key + "', expected type int, but got " + tc.got_type);
    }
  }
  // Without a given default a failed conversion yields zero.
  EXPECT_EQ(c.GetInt("letters").value, 0);
}

TEST_F(PluginConfigTest, BooleanAndFloatGetters) {
  auto& c = With(kValues);
  EXPECT_TRUE(c.GetBool("t").value);
  EXPECT_TRUE(c.GetBool("yes").value);
  // The default is true, so a false result can only come from the stored text 0.
  EXPECT_FALSE(c.GetBoolWithDefault("f", true).value);
  EXPECT_TRUE(c.GetBoolWithDefault("absent", true).value);
  // The text 0 converts to a bool but the number 30 does not: numbers are refused here, and the
  // default stands.
  auto bad = c.GetBoolWithDefault("n30", true);
  EXPECT_TRUE(bad.value);
  EXPECT_EQ(Text(bad.err),
            "plugin config: invalid type of value for key 'n30', expected type bool, but got "
            "float64");

  EXPECT_EQ(c.GetFloat("ftext").value, 2500);
  EXPECT_EQ(c.GetFloat("n15").value, 1.5);
  // A text too small for a double reads as zero, not as a type error.
  auto tiny = c.GetFloatWithDefault("ftiny", 9);
  EXPECT_EQ(tiny.value, 0);
  EXPECT_TRUE(tiny.err.ok()) << Text(tiny.err);
  auto fbad = c.GetFloatWithDefault("fbad", 9);
  EXPECT_EQ(fbad.value, 9);
  EXPECT_NE(Text(fbad.err).find("expected type float, but got string"), std::string::npos);
}

TEST_F(PluginConfigTest, ListAndMapGetters) {
  auto& c = With(kValues);
  // Elements are converted one by one with the rules of the text getter, so 1 and true become
  // texts.
  EXPECT_EQ(c.GetStringSlice("list").value, (std::vector<std::string>{"a", "1", "true"}));
  auto bad = c.GetStringSlice("badlist");
  // One element that cannot be converted fails the whole list; the a before it is not returned.
  EXPECT_TRUE(bad.value.empty());
  EXPECT_EQ(Text(bad.err),
            "plugin config: invalid type of value for key 'badlist', expected type []string, but "
            "got []interface {}");
  // The integer list cuts 3.9 to 3 and reads the text 2 as a number, while the float list below
  // keeps 3.9.
  EXPECT_EQ(c.GetIntSlice("nums").value, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(c.GetFloatSlice("nums").value, (std::vector<double>{1, 2, 3.9}));
  EXPECT_NE(Text(c.GetIntSlice("badnums").err).find("expected type []int,"), std::string::npos);
  EXPECT_TRUE(c.GetFloatSlice("absent").value.empty());
  EXPECT_TRUE(c.GetFloatSlice("absent").err.ok());

  EXPECT_EQ(c.GetStringMapString("map").value,
            (std::map<std::string, std::string>{{"a", "1"}, {"b", "x"}}));
  EXPECT_NE(Text(c.GetStringMapString("badmap").err).find("expected type map[string]string,"),
            std::string::npos);
  // The JSON library compares whole and floating numbers by value, so this holds whichever way the
  // 1 is stored.
  EXPECT_EQ(c.GetStringMap("map").value.at("a"), nlohmann::json(1.0));
  EXPECT_EQ(Text(c.GetStringMap("list").err),
            "plugin config: invalid type of value for key 'list', expected type "
            "map[string]interface{}, but got []interface {}");
}

TEST_F(PluginConfigTest, GetExistsAndDefaults) {
  auto& c = With(kValues);
  EXPECT_TRUE(c.Exists("n30"));
  EXPECT_FALSE(c.Exists("absent"));
  // A null counts as absent, in line with the text getter.
  EXPECT_FALSE(c.Exists("nul"));
  EXPECT_EQ(c.Get("list").value(), nlohmann::json::parse(R"(["a", 1, true])"));
  EXPECT_EQ(c.GetWithDefault("letters", 5), nlohmann::json("abc"));
  EXPECT_EQ(c.GetWithDefault("absent", 5), nlohmann::json(5));
}

TEST_F(PluginConfigTest, ValuesSetInMemoryKeepTheirType) {
  auto& c = With("{}");
  ASSERT_TRUE(c.Set("count", 5).ok());
  EXPECT_EQ(c.GetString("count").value, "5");
  // A number set from code is reported as int, while one read from the file is reported as
  // float64, as for n30 above.
  EXPECT_EQ(Text(c.GetBool("count").err),
            "plugin config: invalid type of value for key 'count', expected type bool, but got "
            "int");
}

TEST_F(PluginConfigTest, SetWritesTheWholeSortedFileOwnerOnly) {
  auto& c = With("");
  // Takes away the directory that With made, so that Set has to create it and the modes checked
  // below are its own doing.
  std::filesystem::remove_all(dir_.Join("plugins"));
  ASSERT_TRUE(c.Set("zeta", "<a&b>").ok());
  ASSERT_TRUE(c.Set("alpha", nlohmann::json::parse(R"({"y": [1, 2.5], "x": false})")).ok());
  ASSERT_TRUE(c.Set("mid", 1e21).ok());
  // Keys are sorted at each level whatever the order of the calls, and the characters <, > and &
  // are written as escapes. The raw string keeps those backslashes as they are.
  EXPECT_EQ(File(), R"({
  "alpha": {
    "x": false,
    "y": [
      1,
      2.5
    ]
  },
  "mid": 1e+21,
  "zeta": "\u003ca\u0026b\u003e"
})");
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  // Owner only: 0600 for the file and 0700 for its directory.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir_.Join("plugins/zendel").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PluginConfigTest, InvalidOrNonObjectFileIsReplacedByAnEmptyObject) {
  for (const char* content : {"not json", "[1, 2]", ""}) {
    auto& c = With(content);
    // Asking for a key is enough to trigger the load, and the load itself writes the empty object
    // back.
    EXPECT_FALSE(c.Exists("a")) << content;
    EXPECT_EQ(File(), "{}") << content;
  }
}

TEST_F(PluginConfigTest, EraseOfAnAbsentKeyStillRewritesTheFile) {
  auto& c = With(R"({"b":2,   "a":"x"})");
  ASSERT_TRUE(c.Erase("missing").ok());
  // Nothing was removed, yet the keys are now sorted and the spacing is regular, which shows that
  // the file was written anew.
  EXPECT_EQ(File(), "{\n  \"a\": \"x\",\n  \"b\": 2\n}");
  ASSERT_TRUE(c.Erase("a").ok());
  EXPECT_EQ(File(), "{\n  \"b\": 2\n}");
}

TEST_F(PluginConfigTest, SaveFailureKeepsTheChangeInMemory) {
  auto& c = With("{}");
  EXPECT_FALSE(c.Exists("k"));  // loads
  // The store has loaded by now, so the failure provoked here hits the save and not the load. A
  // plain file in place of the directory keeps config.json from being created.
  std::filesystem::remove_all(dir_.Join("plugins/zendel"));
  testutil::WriteFile(dir_.Join("plugins/zendel"), "a file where the directory was");
  base::Error err = c.Set("k", "v");
  // Finding the text at position 0 means that the message starts with it.
  EXPECT_EQ(Text(err).rfind("Unable to save plugin config: ", 0), 0u) << Text(err);
  EXPECT_EQ(c.GetString("k").value, "v");
  // The next save that succeeds carries it along.
  std::filesystem::remove(dir_.Join("plugins/zendel"));
  ASSERT_TRUE(c.Set("k2", "v2").ok());
  EXPECT_EQ(File(), "{\n  \"k\": \"v\",\n  \"k2\": \"v2\"\n}");
}

TEST_F(PluginConfigTest, TwoStoresOnOneFileKeepEachOthersKeys) {
  auto& first = With(R"({"kept": 1})");
  pluginConfig second(path_);
  EXPECT_TRUE(first.Exists("kept"));  // both load before either saves
  EXPECT_TRUE(second.Exists("kept"));
  ASSERT_TRUE(first.Set("a", "from first").ok());
  // The second store loaded before a was written. Saving just what it holds in memory would drop
  // a, so a save has to start from the current file.
  ASSERT_TRUE(second.Set("b", "from second").ok());
  EXPECT_EQ(File(), R"({
  "a": "from first",
  "b": "from second",
  "kept": 1
})");
  ASSERT_TRUE(second.Erase("a").ok());
  // The first store set a itself earlier, but the second has erased it since. This save must carry
  // over the change to b alone and not bring a back.
  ASSERT_TRUE(first.Set("b", "later wins").ok());
  EXPECT_EQ(File(), R"({
  "b": "later wins",
  "kept": 1
})");
}

TEST_F(PluginConfigTest, ASaveKeepsTheOtherValuesAsTheyAreWritten) {
  // The first number is too large for 64 bits, and 1.50, 1E5 and -0.0 would change their spelling
  // if they were read as doubles and printed again. Saving another key must copy them digit for
  // digit, though it may sort the keys and change the spacing.
  auto& c = With(R"({"big": 12345678901234567890123, "rate": 1.50, "list": [1E5, -0.0]})");
  ASSERT_TRUE(c.Set("latest-prod-version", "1.2.3").ok());
  EXPECT_EQ(File(), R"({
  "big": 12345678901234567890123,
  "latest-prod-version": "1.2.3",
  "list": [
    1E5,
    -0.0
  ],
  "rate": 1.50
})");
}

TEST_F(PluginConfigTest, ASaveWaitsWhileTheFileIsLocked) {
  auto& c = With("{}");
  EXPECT_FALSE(c.Exists("k"));
  // Declared outside the block on purpose: the destructor of a future from std::async waits for
  // its task. Inside the block it would be destroyed while the lock is still held, and an early
  // exit would hang.
  std::future<base::Error> save;
  {
    auto other = configuration::FileLock::Acquire(configuration::LockPathFor(path_));
    ASSERT_TRUE(other.has_value() && other->held());
    save = std::async(std::launch::async, [&] { return c.Set("k", "v"); });
    // A timeout is the wanted result: after 300 ms the save is still waiting for the lock, and the
    // file is unchanged.
    EXPECT_EQ(save.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_EQ(File(), "{}");
  }
  // The lock was released at the end of the block, so the waiting save can now finish.
  EXPECT_TRUE(save.get().ok());
  EXPECT_EQ(File(), "{\n  \"k\": \"v\"\n}");
}

TEST_F(PluginConfigTest, LoadFailureIsFatal) {
  // A directory stands where the file should be, so it cannot be read at all. Unlike invalid JSON,
  // which is replaced by an empty object, this stops the program.
  std::filesystem::create_directories(dir_.Join("plugins/zendel/config.json/inner"));
  pluginConfig c(path_);
  EXPECT_THROW(c.Get("k"), base::FatalError);
}

TEST_F(PluginConfigTest, SaveNeverWritesThroughALinkToTheHostFile) {
  // The plug-in's file is a link to the host's config.json, two directories up.
  const std::string host = dir_.Join("config.json");
  const std::string host_bytes = R"({"IAMToken":"Bearer keep","IAMRefreshToken":"r"})";
  testutil::WriteFile(host, host_bytes);
  std::filesystem::create_directories(dir_.Join("plugins/zendel"));
  // The target is relative to the link's own directory, plugins/zendel, so two steps up lead to
  // the host file written above.
  std::filesystem::create_symlink("../../config.json", path_);
  pluginConfig c(path_);
  base::Error err = c.Set("latest-prod-version", "9.9.9");
  EXPECT_NE(Text(err).find(path_ + " is a symbolic link to "), std::string::npos) << Text(err);
  EXPECT_NE(Text(err).find("not a regular file"), std::string::npos) << Text(err);
  // The save has to fail without touching either side: the host file keeps its bytes, and the link
  // is not replaced by a regular file.
  EXPECT_EQ(testutil::ReadFile(host), host_bytes);
  EXPECT_TRUE(std::filesystem::is_symlink(path_));
}

}  // namespace
}  // namespace sdk::plugin
