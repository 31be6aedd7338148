/*
 * Drives the configuration ReadWriter through its getters and setters and then checks the two JSON
 * files behind it, the host's and the Cloud Foundry one. Each record is read on its first use, a
 * setter saves at once, and failures reach a callback instead of the caller, which is why the
 * tests look at the collected errors. Building a second ReadWriter over the same paths stands for
 * a restart or another process. The last test replaces the files with an in-memory store to count
 * loads under threads.
 */
#include "sdk/configuration/repository.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "support/test_util.h"

namespace sdk::configuration {
namespace {

// A JWT-shaped token around a base64 payload.
std::string Bearer(const std::string& payload_base64) {
  // The signature is just the text "sig", so the claims must be readable without verifying it.
  return "Bearer eyJhbGciOiJIUzI1NiJ9." + payload_base64 + ".sig";
}

// The two paths and the error list are shared by all instances a test makes, while each instance
// keeps its own loaded records. The error callback captures the fixture, so an instance must not
// outlive it.
class RepositoryTest : public ::testing::Test {
 protected:
  // The Cloud Foundry persistor comes first and the host persistor second; both have the same
  // type, so swapping them would compile and mix up the files.
  std::unique_ptr<ReadWriter> Make() {
    return NewCoreConfigFromPersistor(
        std::make_unique<DiskPersistor>(cf_path_), std::make_unique<DiskPersistor>(nb_path_),
        [this](const base::Error& e) { errors_.push_back(e.message()); });
  }
  std::string Host() { return testutil::ReadFile(nb_path_); }
  std::string CF() { return testutil::ReadFile(cf_path_); }

  testutil::TempDir dir_;
  // The fixture only computes these paths and creates neither file nor directory, so a test that
  // writes nothing first starts with "home" missing.
  std::string nb_path_ = dir_.Join("home/config.json");
  std::string cf_path_ = dir_.Join("home/.cf/config.json");
  std::vector<std::string> errors_;
};

TEST_F(RepositoryTest, NothingIsReadUntilFirstUseThenMissingFilesAreCreated) {
  auto config = Make();
  EXPECT_FALSE(std::filesystem::exists(nb_path_));
  // This getter triggers the load of the host record, and a load that finds no file writes the
  // defaults.
  EXPECT_EQ(config->IAMToken(), "");
  EXPECT_EQ(Host(), NewNBConfigData().Marshal().value());
  EXPECT_FALSE(std::filesystem::exists(cf_path_))
      << "the Cloud Foundry record loads on its own use";
  struct stat st;
  ASSERT_EQ(stat(nb_path_.c_str(), &st), 0);
  // Masking with 0777 drops the file type bits from st_mode. The file holds tokens, so only its
  // owner may read or write it, and the new directory is closed to others as well.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir_.Join("home").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(RepositoryTest, NewCloudFoundryFileGetsTheCommunityRepository) {
  auto config = Make();
  EXPECT_EQ(config->CFConfig().UAAToken(), "");
  EXPECT_NE(CF().find("\"PluginRepos\": [\n    {\n      \"Name\": \"CF-Community\",\n"
                      "      \"URL\": \"https://plugins.cloudfoundry.org\"\n    }\n  ]"),
            std::string::npos)
      << CF();

  // This file exists but has no PluginRepos. The community entry is added only when the file is
  // created, so the next save writes null here.
  testutil::WriteFile(cf_path_, R"({"ConfigVersion":3})");
  auto existing = Make();
  existing->CFConfig().SetAPIVersion("3.0");
  EXPECT_NE(CF().find("\"PluginRepos\": null"), std::string::npos) << CF();
}

TEST_F(RepositoryTest, TokenSetterKeepsUnknownKeysAndOrdinarySaveDropsThem) {
  testutil::WriteFile(nb_path_, R"({"IAMToken":"old","Future":{"b":1,"a":[1.5]},"Locale":"en"})");
  auto config = Make();
  config->SetIAMToken("Bearer <new>");
  // The token save works on the raw members of the file: the unknown Future stays, keys are
  // written sorted, and the angle brackets are escaped.
  EXPECT_EQ(Host(), R"({
  "Future": {
    "a": [
      1.5
    ],
    "b": 1
  },
  "IAMToken": "Bearer \u003cnew\u003e",
  "Locale": "en"
})");
  config->SetIAMRefreshToken("r");
  EXPECT_NE(Host().find("\"IAMRefreshToken\": \"r\""), std::string::npos);
  EXPECT_EQ(Host().find("SDKVersion"), std::string::npos) << "a token save leaves it alone";

  // Setting the locale writes the typed record, which has no field for Future, so that key is lost
  // here. The token checks above must therefore come first.
  config->SetLocale("de");
  EXPECT_EQ(Host().find("Future"), std::string::npos);
  EXPECT_NE(Host().find("\"IAMToken\": \"Bearer \\u003cnew\\u003e\""), std::string::npos);
  EXPECT_NE(Host().find("\"SDKVersion\": \"0.3.0\""), std::string::npos);
  EXPECT_NE(CF().find("\"Locale\": \"de\""), std::string::npos) << "locale goes to both files";

  config->SetIAMToken("t2");
  EXPECT_NE(Host().find("\"ColorEnabled\": \"\""), std::string::npos)
      << "after an ordinary save the raw map holds every member";
  EXPECT_TRUE(errors_.empty());
}

TEST_F(RepositoryTest, CloudFoundryFileOfAnotherVersionReadsEmptyAndSavesVersionThree) {
  testutil::WriteFile(cf_path_, R"({"ConfigVersion":2,"Target":"https://api.cf","APIVersion":"2",)"
                                R"("AccessToken":"tok"})");
  auto config = Make();
  EXPECT_EQ(config->CFConfig().APIEndpoint(), "");
  EXPECT_FALSE(config->HasTargetedCF());
  EXPECT_FALSE(config->IsLoggedIn());
  // A setter is needed to make the record write itself; the text checked next shows that nothing
  // of the version 2 content is carried over.
  config->CFConfig().SetSSHOAuthClient("ssh");
  // The prefix has 24 characters: 2 for the brace and its newline, 21 for the indented member with
  // its comma, and 1 for the last newline.
  EXPECT_EQ(CF().substr(0, 24), "{\n  \"ConfigVersion\": 3,\n");
  EXPECT_EQ(CF().find("https://api.cf"), std::string::npos);
}

TEST_F(RepositoryTest, UndecodableFileIsReportedAndNeverOverwritten) {
  const std::string broken = R"({"IAMToken": "Bearer x", "Locale": )";
  testutil::WriteFile(nb_path_, broken);
  auto config = Make();
  EXPECT_EQ(config->Locale(), "");
  ASSERT_EQ(errors_.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // parser's own wording open.
  EXPECT_EQ(errors_[0].rfind("cannot decode " + nb_path_ + ": ", 0), 0u) << errors_[0];

  config->SetLocale("de");
  config->SetIAMToken("Bearer y");
  config->ClearSession();
  EXPECT_EQ(Host(), broken);
  // One error comes from the load and one each from SetLocale, SetIAMToken and ClearSession, which
  // makes 4. The Cloud Foundry file is intact, so its share of these calls adds none.
  EXPECT_EQ(errors_.size(), 4u) << "every refused save is reported";
  EXPECT_EQ(errors_.back(), errors_.front());
}

TEST_F(RepositoryTest, WrongTypedMemberIsReportedAndLeftAlone) {
  // The text is valid JSON, but the timeout is a string where a number belongs. Such a file is
  // refused like malformed text, and the message has to name the member.
  const std::string file = R"({"HTTPTimeout":"soon"})";
  testutil::WriteFile(nb_path_, file);
  auto config = Make();
  config->SetTrace("true");
  EXPECT_EQ(Host(), file);
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_[0].find("HTTPTimeout"), std::string::npos) << errors_[0];
}

TEST_F(RepositoryTest, DerivedValues) {
  // {"sub":"ServiceId-1","sub_type":"ServiceId","iam_id":"iam-1","account":{"qas":"q"}}
  const std::string service_id = Bearer(
      "eyJzdWIiOiJTZXJ2aWNlSWQtMSIsInN1Yl90eXBlIjoiU2VydmljZUlkIiwiaWFtX2lkIjoiaWFtLTEiLCJhY2Nv"
      "dW50Ijp7InFhcyI6InEifX0");
  testutil::WriteFile(nb_path_, R"({"IAMToken":")" + service_id +
                                    R"(","Region":"eu",)"
                                    R"("RegionID":"r-eu","ResourceGroup":{"GUID":"g"},)"
                                    R"("PluginRepos":[{"Name":"CF-Community","URL":"u"}]})");
  auto config = Make();
  EXPECT_EQ(config->UserDisplayText(), "ServiceId-1");
  EXPECT_TRUE(config->IsLoggedInWithServiceID());
  EXPECT_EQ(config->IAMID(), "iam-1");
  EXPECT_EQ(config->QASAccountID(), "q");
  // The region's ID comes first in Region and its name second, the reverse of the order in the
  // file text.
  EXPECT_EQ(config->CurrentRegion(), (Region{"r-eu", "eu"}));
  EXPECT_FALSE(config->HasTargetedResourceGroup()) << "a GUID without a name is not a target";
  // The lookup ignores case: "cf-community" finds the entry stored as "CF-Community".
  EXPECT_EQ(config->PluginRepo("cf-community").value().URL, "u");
  EXPECT_FALSE(config->PluginRepo("other").has_value());

  // Being logged in does not depend on the claims. A token that cannot be decoded still counts,
  // while the service ID check gives false and the email is empty.
  config->SetIAMToken("Bearer not-a-jwt");
  EXPECT_TRUE(config->IsLoggedIn());
  EXPECT_FALSE(config->IsLoggedInWithServiceID());
  EXPECT_EQ(config->UserEmail(), "");
}

TEST_F(RepositoryTest, SignedInThroughCloudFoundryOnly) {
  testutil::WriteFile(cf_path_, R"({"ConfigVersion":3,"AccessToken":"bearer x","Target":"t",)"
                                R"("APIVersion":"2"})");
  auto config = Make();
  // No host file was written, so the Cloud Foundry token alone makes this true.
  EXPECT_TRUE(config->IsLoggedIn());
  EXPECT_TRUE(config->HasTargetedCF());
  EXPECT_TRUE(config->HasTargetedPublicCF());
  // With this flag unset the Cloud Foundry target counted as public. The flag belongs to the host
  // record, the target to the other one.
  config->SetVentraTargeted(true);
  EXPECT_TRUE(config->HasTargetedVentra());
}

TEST_F(RepositoryTest, ClearSessionAndUnsetAPIEmptyBothFiles) {
  testutil::WriteFile(nb_path_,
                      R"({"IAMToken":"t","IAMRefreshToken":"r","Account":{"GUID":"a"},)"
                      R"("APIEndpoint":"https://api","VentraTargeted":true,"VentraEnvID":"v",)"
                      R"("Locale":"de"})");
  testutil::WriteFile(cf_path_,
                      R"({"ConfigVersion":3,"AccessToken":"c","RefreshToken":"cr",)"
                      R"("Target":"t","APIVersion":"2","SpaceFields":{"GUID":"s","Name":"n"}})");
  auto config = Make();
  // Ending the session drops tokens, account and targeted space from both records, but settings
  // such as the locale stay.
  config->ClearSession();
  EXPECT_FALSE(config->IsLoggedIn());
  EXPECT_EQ(config->IAMRefreshToken(), "");
  EXPECT_FALSE(config->HasTargetedAccount());
  EXPECT_FALSE(config->CFConfig().HasTargetedSpace());
  EXPECT_EQ(config->Locale(), "de");

  config->UnsetAPI();
  EXPECT_FALSE(config->HasAPIEndpoint());
  EXPECT_FALSE(config->HasTargetedCF());
  EXPECT_EQ(config->VentraEnvID(), "");
  // A new instance has nothing in memory, so its values show that the clearing reached both files
  // and not just the first instance.
  auto reread = Make();
  EXPECT_EQ(reread->IAMToken(), "");
  EXPECT_EQ(reread->APIEndpoint(), "");
  EXPECT_EQ(reread->CFConfig().UAAToken(), "");
  EXPECT_EQ(reread->CFConfig().APIEndpoint(), "");
  EXPECT_EQ(reread->Locale(), "de");
}

TEST_F(RepositoryTest, PluginReposAppendAndRemoveIgnoringCase) {
  auto config = Make();
  config->SetPluginRepo({"One", "u1"});
  config->SetPluginRepo({"Two", "u2"});
  config->SetPluginRepo({"one", "u3"});
  // Adding never replaces, even if names differ only in case, so the list is One, Two, one.
  // Removal ignores case but takes only the first match, which leaves Two, one.
  config->UnsetPluginRepo("ONE");
  EXPECT_EQ(Make()->PluginRepos(), (std::vector<PluginRepo>{{"Two", "u2"}, {"one", "u3"}}));
}

// Two processes hold the host file: each save leaves what the other wrote to other members.
TEST_F(RepositoryTest, ASaveChangesOnlyTheMembersItsProcessSet) {
  testutil::WriteFile(nb_path_, R"({"SDKVersion":"0.3.0","IAMToken":"Bearer old",)"
                                R"("Region":"us-south","Locale":"en","Future":1})");
  auto host = Make();    // the host, say
  auto plugin = Make();  // a plug-in that started before the host's change
  // These reads make both instances load now. Loading is lazy, so without them the plug-in would
  // first read the file after the host's change and never hold outdated values.
  EXPECT_EQ(host->Locale(), "en");
  EXPECT_EQ(plugin->Locale(), "en");

  host->SetRegion({"eu-de-id", "eu-de"});
  host->SetResourceGroup({"rg-2", "Second", "active", false, ""});
  plugin->SetIAMToken("Bearer new");  // a token refresh
  auto file = nlohmann::json::parse(Host());
  EXPECT_EQ(file["IAMToken"], "Bearer new");
  EXPECT_EQ(file["Region"], "eu-de");
  EXPECT_EQ(file["RegionID"], "eu-de-id");
  EXPECT_EQ(file["ResourceGroup"]["GUID"], "rg-2");
  host->CFConfig().SetAPIEndpoint("https://api.cf");
  plugin->CFConfig().SetUAAToken("bearer u");
  auto cf = nlohmann::json::parse(CF());
  EXPECT_EQ(cf["Target"], "https://api.cf");
  EXPECT_EQ(cf["AccessToken"], "bearer u");

  plugin->SetTrace("true");  // an ordinary save of the plug-in
  host->SetLocale("de");     // and one of the host, whose memory holds the old token
  // The plug-in loaded Region as us-south and the host loaded the token as "Bearer old". Writing a
  // whole record from memory would bring those back, so members a process did not set must come
  // from the file.
  file = nlohmann::json::parse(Host());
  EXPECT_EQ(file["IAMToken"], "Bearer new");
  EXPECT_EQ(file["Region"], "eu-de");
  EXPECT_EQ(file["Trace"], "true");
  EXPECT_EQ(file["Locale"], "de");

  // Of two saves of one member, the later one wins.
  plugin->SetLocale("fr");
  EXPECT_EQ(nlohmann::json::parse(Host())["Locale"], "fr");
  host->SetIAMToken("Bearer host");
  EXPECT_EQ(nlohmann::json::parse(Host())["IAMToken"], "Bearer host");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(RepositoryTest, ATokenSaveKeepsEveryOtherNumberAsItIsWritten) {
  // Keys are sorted and indented just as the writer lays them out, so a difference beyond the
  // token means a number was rewritten. Big does not fit in 64 bits, and the timeout is the
  // largest signed 64-bit value, which a double cannot hold exactly.
  const std::string before = R"({
  "Big": 12345678901234567890123,
  "HTTPTimeout": 9223372036854775807,
  "IAMToken": "old",
  "Rates": {
    "a": 1.50,
    "b": 1E5,
    "c": -0.0
  }
})";
  testutil::WriteFile(nb_path_, before);
  auto config = Make();
  config->SetIAMToken("new");
  std::string want = before;
  // The 5 covers the word old with its two quotes.
  want.replace(want.find("\"old\""), 5, "\"new\"");
  EXPECT_EQ(Host(), want);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(RepositoryTest, AFileThatBecameUnreadableAfterLoadingIsNotSavedOver) {
  testutil::WriteFile(nb_path_, R"({"IAMToken":"Bearer x"})");
  auto config = Make();
  // This read makes the load succeed while the file is still good, so a later refusal can come
  // only from the save looking at the file again.
  EXPECT_EQ(config->IAMToken(), "Bearer x");
  const std::string broken = R"({"IAMToken": "Bearer y", "Locale": )";
  testutil::WriteFile(nb_path_, broken);
  config->SetLocale("de");
  config->SetIAMToken("Bearer z");
  EXPECT_EQ(Host(), broken);
  // The load reported nothing, so the two errors are those of the two setters.
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_EQ(errors_[0].rfind("cannot decode " + nb_path_ + ": ", 0), 0u) << errors_[0];
}

// A store in memory that counts its loads.
class CountingPersistor : public Persistor {
 public:
  explicit CountingPersistor(std::atomic<int>& loads) : loads_(loads) {}
  bool Exists() const override { return true; }
  base::Error Load(DataInterface& data) override {
    ++loads_;
    // One text serves both records, each taking its own members. ConfigVersion must be 3, or the
    // Cloud Foundry record would read as empty.
    return data.Unmarshal(R"({"ConfigVersion":3,"IAMToken":"t","AccessToken":"c"})");
  }
  // Saves report success and keep nothing, so a value that was set can be read back only from the
  // record in memory.
  base::Error Save(const DataInterface&) override { return {}; }

 private:
  std::atomic<int>& loads_;
};

TEST_F(RepositoryTest, SaveNeverWritesThroughALinkToThePluginFile) {
  // The host's file is a link into the plug-in's directory.
  const std::string plugin = dir_.Join("home/plugins/zendel/config.json");
  const std::string plugin_bytes = R"({"latest-prod-version":"1.0.0"})";
  testutil::WriteFile(plugin, plugin_bytes);
  // The target is relative and resolves from the link's own directory, "home".
  std::filesystem::create_symlink("plugins/zendel/config.json", nb_path_);
  auto config = Make();
  config->SetLocale("de");
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_.back().find(nb_path_ + " is a symbolic link to "), std::string::npos)
      << errors_.back();
  EXPECT_EQ(testutil::ReadFile(plugin), plugin_bytes);
  // Replacing the link with a regular file would spare the plug-in's bytes but still count as a
  // failure: the save must be refused outright.
  EXPECT_TRUE(std::filesystem::is_symlink(nb_path_));
}

TEST(RepositoryConcurrencyTest, EachRecordLoadsOnceWhateverOperationComesFirst) {
  std::atomic<int> nb_loads = 0, cf_loads = 0;
  auto config = NewCoreConfigFromPersistor(std::make_unique<CountingPersistor>(cf_loads),
                                           std::make_unique<CountingPersistor>(nb_loads), nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value because the loop changes it. Even threads start with a save
    // and odd ones with a read, so either may trigger the first load.
    threads.emplace_back([&, i] {
      if (i % 2 == 0) config->SetLocale("de");
      EXPECT_EQ(config->IAMToken(), "t");
      EXPECT_EQ(config->CFConfig().UAAToken(), "c");
    });
  }
  // The threads use the counters and the configuration by reference, so they must end before the
  // totals are checked and those objects go away.
  for (auto& t : threads) t.join();
  // Four threads save, yet the count stays 1, so a save must not call Load again.
  EXPECT_EQ(nb_loads, 1);
  EXPECT_EQ(cf_loads, 1);
  EXPECT_EQ(config->Locale(), "de");
}

}  // namespace
}  // namespace sdk::configuration
