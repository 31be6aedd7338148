// The executable over damaged configuration: the host's file and directory, the Cloud Foundry
// file and directory, the plug-in's own directory and file, each replaced in turn by the wrong
// kind of file, a dangling link, an empty, truncated or huge file, or made unwritable. Every run
// ends with a defined status and a message where one is due, and no byte of an existing file is
// lost: the only writes allowed are the creation of a missing store and the update check's
// three keys in the plug-in's own file (which, being a cache, is rebuilt when it cannot be read).

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>
#include <utility>

#include "e2e/e2e_util.h"
#include "support/loopback_server.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kFaultHostConfig[] =
    R"({"SDKVersion":"0.3.0","IAMToken":"Bearer x","IAMRefreshToken":"r","Account":{"GUID":"a"}})";
constexpr char kFaultCFConfig[] = R"({"ConfigVersion":3,"Target":"","AccessToken":"bearer c"})";
constexpr char kFaultPluginConfig[] = R"({"api-kt-endpoint":"","own-setting":"kept"})";

// The keys the update check writes into the plug-in's own file.
const std::set<std::string> kUpdateCheckKeys = {
    "latest-prod-version",  "latest-prod-version-checked",  "latest-prod-version-informed",
    "latest-stage-version", "latest-stage-version-checked", "latest-stage-version-informed"};

// What a run may create in a configuration home: the stores, their directories, and the lock
// files that saves take beside the stores.
constexpr const char* kStoreEntries[] = {
    "/config.json",     "/config.json.lock",           "/.cf",
    "/.cf/config.json", "/.cf/config.json.lock",       "/plugins",
    "/plugins/zendel",  "/plugins/zendel/config.json", "/plugins/zendel/config.json.lock"};

// One entry of a tree snapshot: its kind and, for files and links, what they hold.
struct Entry {
  std::string kind;
  std::string content;
  bool operator==(const Entry&) const = default;
};

void AddToTree(const fs::path& dir, const fs::path& root, std::map<std::string, Entry>& out) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const fs::path& p = entry.path();
    const auto st = fs::symlink_status(p);
    Entry& slot = out[p.lexically_relative(root).string()];
    if (fs::is_symlink(st)) {
      slot = {"link", fs::read_symlink(p).string()};
    } else if (fs::is_regular_file(st)) {
      slot = {"file", testutil::ReadFile(p.string())};
    } else if (fs::is_directory(st)) {
      slot = {"dir", ""};
      AddToTree(p, root, out);
    } else {
      slot = {"special", ""};
    }
  }
}

std::map<std::string, Entry> SnapshotTree(const fs::path& root) {
  std::map<std::string, Entry> out;
  AddToTree(root, root, out);
  return out;
}

// The plug-in's file without the update check's keys; nullopt when it is not a JSON object.
std::optional<nlohmann::json> WithoutUpdateCheck(const std::string& text) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  for (const auto& key : kUpdateCheckKeys) doc.erase(key);
  return doc;
}

// Enters a private mount namespace (once for the process); "" on success, else the reason.
std::string EnterPrivateMountNamespace() {
  static const std::string why = []() -> std::string {
    if (unshare(CLONE_NEWNS) != 0) {
      return std::string("no private mount namespace: unshare: ") + std::strerror(errno);
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("no private mounts: ") + std::strerror(errno);
    }
    return "";
  }();
  return why;
}

// A read-only bind mount of `path` over itself for the scope.
class ReadOnlyBind {
 public:
  explicit ReadOnlyBind(std::string path) : path_(std::move(path)) {
    if (mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      error_ = std::string("bind mount: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    if (mount(nullptr, path_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      error_ = std::string("read-only remount: ") + std::strerror(errno);
    }
  }
  ~ReadOnlyBind() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string error_;
};

class ConfigFaultsTest : public E2ETest {
 protected:
  // `relative` under the configuration home of the runs.
  std::string Cfg(const std::string& relative = "") const {
    return home_.Join(relative.empty() ? "cfg" : "cfg/" + relative);
  }

  void WriteStores() {
    fs::remove_all(Cfg());
    testutil::WriteFile(Cfg("config.json"), kFaultHostConfig);
    testutil::WriteFile(Cfg(".cf/config.json"), kFaultCFConfig);
    testutil::WriteFile(Cfg("plugins/zendel/config.json"), kFaultPluginConfig);
  }

  // Runs the metadata request and a command under `env` and checks each ending, then that every
  // file under the temporary home is as before but for the allowed writes: the stores at their
  // usual places (relative to the configuration home `cfg`, and `created` further paths) may be
  // created, and the plug-in's own file may change in the update check's keys only.
  void RunAndCompare(const std::string& label,
                     std::map<std::string, std::optional<std::string>> env,
                     const std::string& cfg = "cfg", std::set<std::string> created = {}) {
    SCOPED_TRACE(label);
    created.insert(cfg);
    for (const char* store : kStoreEntries) created.insert(cfg + store);
    const std::string plugin_file = cfg + "/plugins/zendel/config.json";
    const auto before = SnapshotTree(home_.path());
    env.try_emplace("SKYCTL_CONFIG_HOME", Cfg());
    env.try_emplace("KINTRA_ENDPOINT", "http://127.0.0.1:1");
    if (repository_) env.try_emplace("ZENDEL_PLUGIN_REPOSITORY", repository_->url());
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"SendMetadata"}, {"list"}}) {
      testutil::ProcessOptions options;
      options.timeout = std::chrono::seconds(30);
      auto r = ZendelWith(args, "catalog", env, options);
      SCOPED_TRACE(args[0] + "\nstdout: " + r.out + "\nstderr: " + r.err);
      EXPECT_EQ(r.signal, 0);
      EXPECT_TRUE(r.status >= 0 && r.status <= 3) << r.status;
      EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos);
      EXPECT_EQ(r.err.find("runtime error"), std::string::npos);
      EXPECT_EQ(r.err.find("terminate called"), std::string::npos);
      // A failed run says why.
      if (r.status != 0) EXPECT_FALSE(r.out.empty() && r.err.empty());
    }
    const auto after = SnapshotTree(home_.path());
    for (const auto& [path, entry] : before) {
      auto found = after.find(path);
      if (found == after.end()) {
        ADD_FAILURE() << path << " was removed";
        continue;
      }
      if (found->second == entry) continue;
      if (path == plugin_file && found->second.kind == "file") {
        // The update check's cache: the other keys are kept; an unreadable cache is rebuilt.
        auto now = WithoutUpdateCheck(found->second.content);
        auto was = WithoutUpdateCheck(entry.content);
        EXPECT_TRUE(now.has_value()) << found->second.content.substr(0, 200);
        if (now && was) EXPECT_EQ(*now, *was) << path;
        if (now && !was) EXPECT_EQ(*now, nlohmann::json::object()) << path;
        continue;
      }
      ADD_FAILURE() << path << " changed: " << entry.kind << " of " << entry.content.size()
                    << " bytes became " << found->second.kind << " of "
                    << found->second.content.size() << " bytes";
    }
    for (const auto& [path, entry] : after) {
      if (before.count(path) == 0 && created.count(path) == 0) {
        ADD_FAILURE() << path << " was created (" << entry.kind << ")";
      }
    }
  }

  // Starts the plug-in repository: a release older than the plug-in, so the update check
  // writes its keys and prints nothing.
  void StartRepository() {
    repository_ = std::make_unique<testutil::LoopbackServer>([](const testutil::ReceivedRequest&) {
      return testutil::Reply{200, R"([{"version":"0.0.1","updated":"2020-01-01T00:00:00Z"}])"};
    });
  }

  // Started after any change of mount namespace, which a process with threads cannot make.
  std::unique_ptr<testutil::LoopbackServer> repository_;
};

TEST_F(ConfigFaultsTest, EachStoreReplacedByTheWrongThing) {
  const std::string huge_json =
      std::string(R"({"IAMToken":"Bearer x","pad":")") + std::string(50 * 1024 * 1024, 'p') + "\"}";
  StartRepository();
  struct Store {
    const char* name;
    std::string path;  // relative to the configuration home
    bool is_dir;
    std::string content;  // for files: the valid content
  } stores[] = {
      {"host directory", "", true, ""},
      {"host file", "config.json", false, kFaultHostConfig},
      {"Cloud Foundry directory", ".cf", true, ""},
      {"Cloud Foundry file", ".cf/config.json", false, kFaultCFConfig},
      {"plug-in directory", "plugins/zendel", true, ""},
      {"plug-in file", "plugins/zendel/config.json", false, kFaultPluginConfig},
  };
  struct Fault {
    const char* name;
    bool for_dir;
    bool for_file;
    std::function<void(const std::string& path, const Store& store)> apply;
  } faults[] = {
      {"a file where a directory should be", true, false,
       [](const std::string& p, const Store&) {
         fs::remove_all(p);
         testutil::WriteFile(p, "not a directory");
       }},
      {"a directory where a file should be", false, true,
       [](const std::string& p, const Store&) {
         fs::remove_all(p);
         fs::create_directories(p + "/inside");
         testutil::WriteFile(p + "/inside/keep", "keep");
       }},
      {"a dangling link", true, true,
       [](const std::string& p, const Store&) {
         fs::remove_all(p);
         fs::create_symlink(fs::path(p).filename().string() + ".gone", p);
       }},
      {"a dangling link to another directory", true, true,
       [this](const std::string& p, const Store&) {
         fs::remove_all(p);
         fs::create_symlink(home_.Join("elsewhere/gone"), p);
       }},
      {"a link to /dev/null", true, true,
       [](const std::string& p, const Store&) {
         fs::remove_all(p);
         fs::create_symlink("/dev/null", p);
       }},
      {"a link to /dev/zero", true, true,
       [](const std::string& p, const Store&) {
         fs::remove_all(p);
         fs::create_symlink("/dev/zero", p);
       }},
      {"a link loop", true, true,
       [](const std::string& p, const Store&) {
         fs::remove_all(p);
         fs::create_symlink(fs::path(p).filename(), p);
       }},
      {"an empty file", false, true,
       [](const std::string& p, const Store&) { testutil::WriteFile(p, ""); }},
      {"a truncated file", false, true,
       [](const std::string& p, const Store& s) {
         testutil::WriteFile(p, s.content.substr(0, s.content.size() / 2));
       }},
      {"a 50 MB file", false, true,
       [&](const std::string& p, const Store&) { testutil::WriteFile(p, huge_json); }},
      {"a FIFO", false, true,
       [](const std::string& p, const Store&) {
         fs::remove_all(p);
         mkfifo(p.c_str(), 0600);
       }},
  };
  for (const auto& store : stores) {
    for (const auto& fault : faults) {
      if (!(store.is_dir ? fault.for_dir : fault.for_file)) continue;
      // The host directory is the configuration home: a file there is covered below.
      if (store.path.empty() && std::string(fault.name).find("file where") != std::string::npos) {
        continue;
      }
      WriteStores();
      const std::string path = store.path.empty() ? Cfg() : Cfg(store.path);
      fault.apply(path, store);
      // A link's missing target in the store's own directory is the store, created there.
      std::set<std::string> created = {
          fs::path(path + ".gone").lexically_relative(home_.path()).string()};
      if (store.is_dir) {
        for (const char* rest : kStoreEntries) {
          created.insert(fs::path(path + ".gone").lexically_relative(home_.path()).string() + rest);
        }
      }
      RunAndCompare(std::string(store.name) + " is " + fault.name, {}, "cfg", created);
    }
  }
}

TEST_F(ConfigFaultsTest, ConfigurationHomeAndHomeVariables) {
  StartRepository();
  WriteStores();
  RunAndCompare("configuration home is a file", {{"SKYCTL_CONFIG_HOME", Cfg("config.json")}});
  RunAndCompare("configuration home does not exist",
                {{"SKYCTL_CONFIG_HOME", home_.Join("no/such/home")}}, "no/such/home",
                {"no", "no/such"});
  RunAndCompare("HOME unset", {{"HOME", std::nullopt}});
  // Without HOME and a configuration home, the configuration lies under SKYCTL_HOME.
  RunAndCompare("HOME and configuration home unset",
                {{"HOME", std::nullopt},
                 {"SKYCTL_CONFIG_HOME", std::nullopt},
                 {"SKYCTL_HOME", home_.Join("sky")}},
                "sky/.nimbra", {"sky"});
}

// Root is not stopped by permission bits, so unwritable stores are read-only bind mounts in a
// private mount namespace.
TEST_F(ConfigFaultsTest, ReadOnlyStores) {
  if (std::string why = EnterPrivateMountNamespace(); !why.empty()) GTEST_SKIP() << why;
  StartRepository();
  struct Case {
    const char* label;
    std::string mounted;
    std::vector<std::string> removed;  // stores missing before the run, to be created
  } cases[] = {
      {"host file read-only", "config.json", {}},
      {"Cloud Foundry file read-only", ".cf/config.json", {}},
      {"plug-in file read-only", "plugins/zendel/config.json", {}},
      {"host directory read-only, Cloud Foundry file missing", "", {".cf"}},
      {"plug-in directory read-only, its file missing",
       "plugins/zendel",
       {"plugins/zendel/config.json"}},
  };
  for (const auto& c : cases) {
    WriteStores();
    for (const auto& gone : c.removed) fs::remove_all(Cfg(gone));
    ReadOnlyBind bind(c.mounted.empty() ? Cfg() : Cfg(c.mounted));
    if (!bind.error().empty()) GTEST_SKIP() << "no read-only bind mount: " << bind.error();
    RunAndCompare(c.label, {});
  }
}

// A refresh reply with a success status but no usable token: the run fails with a message, and
// the stored login (the expired token and its refresh token) stays byte for byte.
TEST_F(ConfigFaultsTest, UnusableRefreshReplyKeepsTheLogin) {
  const std::string expired_jwt =
      "eyJhbGciOiJub25lIn0.eyJleHAiOjEwMDAwMDAwMDAsImlhdCI6OTAwMDAwMDAwfQ.";
  const std::string host = R"({"SDKVersion":"0.3.0","IAMToken":"Bearer )" + expired_jwt +
                           R"(","IAMRefreshToken":"r-keep","Account":{"GUID":"acc"},)"
                           R"("ResourceGroup":{"GUID":"rg","Name":"default"}})";
  const char* replies[] = {
      R"({"access_token":"","refresh_token":"","token_type":"Bearer","expiration":4102444800})",
      R"({"access_token":"a\r\nX-Injected: 1","refresh_token":"r2","token_type":"Bearer"})",
  };
  for (const char* body : replies) {
    SCOPED_TRACE(body);
    testutil::WriteFile(ConfigPath(), host);
    std::vector<std::string> paths;
    testutil::LoopbackServer services([&](const testutil::ReceivedRequest& q) {
      paths.push_back(q.target);
      if (q.target.rfind("/identity/token", 0) == 0) return testutil::Reply{200, body};
      return testutil::Reply{200, R"({"resources":[]})"};
    });
    auto r = Zendel({"list"}, "catalog",
                    {{"KINTRA_ENDPOINT", services.url()}, {"IAM_ENDPOINT", services.url()}});
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(r.status >= 0 && r.status <= 3) << r.status;
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Login token is expired"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(testutil::ReadFile(ConfigPath()), host);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/identity/token"), paths.end());
  }
}

// A token refresh waits on a slow IAM while the host saves a change of its own (another region
// and resource group): the command stores the new tokens and the host's change stays, and so
// does a number that no double holds.
TEST_F(ConfigFaultsTest, RefreshKeepsWhatTheHostSavedWhileItWaited) {
  const std::string expired_jwt =
      "eyJhbGciOiJub25lIn0.eyJleHAiOjEwMDAwMDAwMDAsImlhdCI6OTAwMDAwMDAwfQ.";
  const std::string fresh_jwt = "eyJhbGciOiJub25lIn0.eyJleHAiOjQxMDI0NDQ4MDB9.";
  testutil::WriteFile(ConfigPath(), R"({"SDKVersion":"0.3.0","IAMToken":"Bearer )" + expired_jwt +
                                        R"(","IAMRefreshToken":"r-old","Region":"us-south",)"
                                        R"("Account":{"GUID":"acc"},)"
                                        R"("ResourceGroup":{"GUID":"rg","Name":"default"},)"
                                        R"("Future":12345678901234567890123})");
  auto host_saves = [&] {
    std::string file = testutil::ReadFile(ConfigPath());
    for (auto [from, to] :
         {std::pair{R"("Region":"us-south")", R"("Region":"eu-de")"},
          std::pair{R"("GUID":"rg","Name":"default")", R"("GUID":"rg-2","Name":"second")"}}) {
      file.replace(file.find(from), std::string(from).size(), to);
    }
    testutil::WriteFile(ConfigPath(), file);
  };
  testutil::LoopbackServer services([&](const testutil::ReceivedRequest& q) {
    if (q.target.rfind("/identity/token", 0) == 0) {
      host_saves();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return testutil::Reply{200, R"({"access_token":")" + fresh_jwt +
                                      R"(","refresh_token":"r-new","token_type":"Bearer",)"
                                      R"("expiration":4102444800})"};
    }
    return testutil::Reply{200, R"({"resources":[]})"};
  });
  auto r = Zendel({"list"}, "catalog",
                  {{"KINTRA_ENDPOINT", services.url()}, {"IAM_ENDPOINT", services.url()}});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::string stored = testutil::ReadFile(ConfigPath());
  const auto file = nlohmann::json::parse(stored);
  EXPECT_EQ(file["IAMToken"], "Bearer " + fresh_jwt) << stored;
  EXPECT_EQ(file["IAMRefreshToken"], "r-new");
  EXPECT_EQ(file["Region"], "eu-de") << stored;
  EXPECT_EQ(file["ResourceGroup"]["GUID"], "rg-2");
  EXPECT_EQ(file["ResourceGroup"]["Name"], "second");
  EXPECT_NE(stored.find(R"("Future": 12345678901234567890123)"), std::string::npos) << stored;
}

}  // namespace
}  // namespace e2e
