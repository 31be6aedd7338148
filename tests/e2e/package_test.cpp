// The Debian package as `make package` builds it (scripts/package.sh), made here from the test
// build's executable and inspected without installing it: files, modes, owners, man pages,
// control fields and dependencies.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "settings/settings.h"
#include "support/process.h"
#include "support/test_util.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = fs::path(__FILE__).parent_path().parent_path().parent_path();

/// One member of the package's data archive as `dpkg-deb -c` lists it.
struct PackagedFile {
  std::string mode;   // "-rwxr-xr-x"
  std::string owner;  // "root/root"
};

std::string PackageShell(const std::string& command) {
  testutil::ProcessOptions options;
  options.timeout = std::chrono::seconds(120);
  testutil::ProcessResult r = testutil::RunProcess("/bin/bash", {"-c", command}, options);
  EXPECT_EQ(r.status, 0) << command << "\n" << r.err;
  return r.out;
}

std::vector<std::string> PackageLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testutil::TempDir();
    testutil::ProcessOptions options;
    options.env = {{"PACKAGE_COMPRESSION", "none"}};
    options.timeout = std::chrono::seconds(300);
    testutil::ProcessResult r = testutil::RunProcess(
        (kSourceRoot / "scripts/package.sh").string(),
        {ZendelBinary(), (kSourceRoot / "docs/man/man1").string(), dir_->Join("out")}, options);
    build_status_ = r.status;
    build_err_ = r.err;
    deb_ = r.out.substr(0, r.out.find('\n'));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(build_status_, 0) << build_err_;
    ASSERT_TRUE(fs::is_regular_file(deb_)) << deb_;
  }

  /// The data archive's members by path ("./usr/...").
  static std::map<std::string, PackagedFile> Contents() {
    std::map<std::string, PackagedFile> files;
    for (const std::string& line : PackageLines(PackageShell("dpkg-deb -c '" + deb_ + "'"))) {
      std::istringstream fields(line);
      std::string mode, owner, size, date, time, path;
      fields >> mode >> owner >> size >> date >> time >> path;
      files[path] = {mode, owner};
    }
    return files;
  }

  static std::string Field(const std::string& name) {
    std::string value = PackageShell("dpkg-deb -f '" + deb_ + "' " + name);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  static inline testutil::TempDir* dir_ = nullptr;
  static inline int build_status_ = -1;
  static inline std::string build_err_;
  static inline std::string deb_;
};

TEST_F(PackageTest, ExecutableIsThePluginWithMode0755) {
  auto files = Contents();
  ASSERT_TRUE(files.count("./usr/lib/skyctl/plugins/zendel")) << "no executable";
  EXPECT_EQ(files["./usr/lib/skyctl/plugins/zendel"].mode, "-rwxr-xr-x");
  EXPECT_EQ(PackageShell("dpkg-deb --fsys-tarfile '" + deb_ +
                         "' | tar -xO ./usr/lib/skyctl/plugins/zendel | cmp - '" + ZendelBinary() +
                         "' && echo same"),
            "same\n");
  for (const auto& [path, file] : files) EXPECT_EQ(file.owner, "root/root") << path;
}

TEST_F(PackageTest, EveryManPageIsShippedCompressedAndReadable) {
  std::set<std::string> want;
  for (const auto& entry : fs::directory_iterator(kSourceRoot / "docs/man/man1")) {
    want.insert("./usr/share/man/man1/" + entry.path().filename().string() + ".gz");
  }
  ASSERT_FALSE(want.empty());
  std::set<std::string> shipped;
  for (const auto& [path, file] : Contents()) {
    if (path.starts_with("./usr/share/man/man1/") && path.back() != '/') {
      shipped.insert(path);
      EXPECT_EQ(file.mode, "-rw-r--r--") << path;
    }
  }
  EXPECT_EQ(shipped, want);
  EXPECT_EQ(
      PackageShell("dpkg-deb --fsys-tarfile '" + deb_ +
                   "' | tar -xO ./usr/share/man/man1/skyctl-catalog-offering-get.1.gz | "
                   "gunzip"),
      testutil::ReadFile((kSourceRoot / "docs/man/man1/skyctl-catalog-offering-get.1").string()));
}

TEST_F(PackageTest, ControlFieldsNameTheVersionArchitectureAndRuntimeLibraries) {
  EXPECT_EQ(Field("Package"), "zendel");
  EXPECT_EQ(Field("Version"), std::string(settings::kPluginVersion));
  EXPECT_EQ(Field("Architecture") + "\n", PackageShell("dpkg --print-architecture"));
  EXPECT_FALSE(Field("Maintainer").empty());
  EXPECT_FALSE(Field("Description").empty());
  EXPECT_GT(std::stoll(Field("Installed-Size")),
            static_cast<long long>(fs::file_size(ZendelBinary()) / 1024));

  // Every library the executable is linked with, by the package that holds it, and libcurl,
  // which it loads at run time.
  std::string depends = ", " + Field("Depends") + ",";
  std::vector<std::string> needed =
      PackageLines(PackageShell(
          "for lib in $(ldd '" + ZendelBinary() + "' | awk '/=> \\// {print $3}'); do "
          "  owner=$(dpkg -S \"$lib\" 2>/dev/null || dpkg -S \"/usr$lib\" 2>/dev/null || "
          "          dpkg -S \"${lib#/usr}\" 2>/dev/null) || { echo \"?$lib\"; continue; }; "
          "  echo \"${owner%%:*}\"; "
          "done | sort -u"));
  needed.push_back("libcurl4");
  ASSERT_GT(needed.size(), 1u);
  for (const std::string& package : needed) {
    EXPECT_TRUE(depends.find(", " + package + ",") != std::string::npos ||
                depends.find(", " + package + " (") != std::string::npos)
        << package << " missing from Depends:" << depends;
  }
}

TEST_F(PackageTest, HasNoMaintainerScripts) {
  std::vector<std::string> members =
      PackageLines(PackageShell("dpkg-deb --ctrl-tarfile '" + deb_ + "' | tar -t | sort"));
  EXPECT_EQ(members, (std::vector<std::string>{"./", "./control"}));
}

TEST(PackageScriptTest, RefusesToBuildWithoutManPages) {
  testutil::TempDir dir;
  fs::create_directories(dir.path() / "man1");
  testutil::ProcessResult r =
      testutil::RunProcess((kSourceRoot / "scripts/package.sh").string(),
                           {ZendelBinary(), dir.Join("man1"), dir.Join("out")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("no man pages"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

}  // namespace
}  // namespace e2e
