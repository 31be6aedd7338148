// The Debian package as `make package` builds it (scripts/package.sh), made here from the test
// build's executable and inspected without installing it: files, modes, owners, the stripped
// executable, man pages, copyright and changelog, control fields, dependencies, checksums and
// what lintian says about it.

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

/// The names of the ELF sections of `path`.
std::set<std::string> SectionNames(const std::string& path) {
  std::vector<std::string> names = PackageLines(PackageShell(
      "readelf -SW '" + path + "' | sed -n 's/^ *\\[ *[0-9]*\\] \\([^ ]*\\).*/\\1/p'"));
  return {names.begin(), names.end()};
}

/// What `path SendMetadata` prints, run as the host runs it with an empty configuration.
testutil::ProcessResult SendMetadata(const std::string& path) {
  testutil::TempDir home;
  testutil::ProcessOptions options;
  options.env = {{"SKYCTL_CONFIG_HOME", home.path().string()},
                 {"HOME", home.path().string()},
                 {"SKYCTL_PLUGIN_NAMESPACE", "catalog"},
                 {"ZENDEL_PLUGIN_REPOSITORY", "http://127.0.0.1:1"},
                 {"LANG", "C"},
                 {"LC_ALL", std::nullopt}};
  return testutil::RunProcess(path, {"SendMetadata"}, options);
}

class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testutil::TempDir();
    testutil::ProcessOptions options;
    options.env = {{"PACKAGE_COMPRESSION", "none"}};
    options.timeout = std::chrono::seconds(300);
    const auto input_stamp = fs::last_write_time(ZendelBinary());
    const auto input_size = fs::file_size(ZendelBinary());
    testutil::ProcessResult r = testutil::RunProcess(
        (kSourceRoot / "scripts/package.sh").string(),
        {ZendelBinary(), (kSourceRoot / "docs/man/man1").string(), dir_->Join("out")}, options);
    build_status_ = r.status;
    build_err_ = r.err;
    deb_ = r.out.substr(0, r.out.find('\n'));
    input_kept_ = fs::last_write_time(ZendelBinary()) == input_stamp &&
                  fs::file_size(ZendelBinary()) == input_size;
    if (build_status_ == 0) {
      PackageShell("dpkg-deb -x '" + deb_ + "' '" + dir_->Join("root") + "' && dpkg-deb -e '" +
                   deb_ + "' '" + dir_->Join("control") + "'");
    }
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

  /// A file of the extracted data archive, by its installed path ("usr/...").
  static std::string Installed(const std::string& path) { return dir_->Join("root/" + path); }

  static inline const std::string kPlugin = "usr/lib/skyctl/plugins/zendel";
  static inline testutil::TempDir* dir_ = nullptr;
  static inline int build_status_ = -1;
  static inline std::string build_err_;
  static inline std::string deb_;
  static inline bool input_kept_ = false;
};

TEST_F(PackageTest, ExecutableIsThePluginWithMode0755) {
  auto files = Contents();
  ASSERT_TRUE(files.count("./" + kPlugin)) << "no executable";
  EXPECT_EQ(files["./" + kPlugin].mode, "-rwxr-xr-x");
  for (const auto& [path, file] : files) EXPECT_EQ(file.owner, "root/root") << path;
}

TEST_F(PackageTest, ExecutableIsTheInputWithoutSymbolsOrDebugSections) {
  ASSERT_TRUE(input_kept_) << ZendelBinary() << " was changed by packaging";
  const std::set<std::string> input = SectionNames(ZendelBinary());
  const std::set<std::string> shipped = SectionNames(Installed(kPlugin));
  ASSERT_TRUE(input.count(".symtab")) << "the input has no symbols to strip";
  ASSERT_TRUE(shipped.count(".text"));
  for (const std::string& name : shipped) EXPECT_TRUE(input.count(name)) << name;
  for (const std::string& name : input) {
    if (shipped.count(name)) continue;
    EXPECT_TRUE(name == ".symtab" || name == ".strtab" || name == ".comment" ||
                name.starts_with(".debug_"))
        << "stripped a section the program needs: " << name;
  }
  for (const char* name : {".symtab", ".comment"}) EXPECT_FALSE(shipped.count(name)) << name;
  for (const std::string& name : shipped) EXPECT_FALSE(name.starts_with(".debug")) << name;

  // What the loader maps is the same bytes: code and data are untouched.
  EXPECT_EQ(PackageShell("objcopy -O binary '" + ZendelBinary() + "' '" + dir_->Join("input.img") +
                         "' && objcopy -O binary '" + Installed(kPlugin) + "' '" +
                         dir_->Join("shipped.img") + "' && cmp '" + dir_->Join("input.img") +
                         "' '" + dir_->Join("shipped.img") + "' && echo same"),
            "same\n");
}

TEST_F(PackageTest, ShippedExecutableAnswersTheHostAsTheInputDoes) {
  testutil::ProcessResult shipped = SendMetadata(Installed(kPlugin));
  testutil::ProcessResult input = SendMetadata(ZendelBinary());
  EXPECT_EQ(shipped.status, 0) << shipped.err;
  EXPECT_TRUE(shipped.out.starts_with("{\"Name\":\"zendel\"")) << shipped.out;
  EXPECT_EQ(shipped.out, input.out);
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
  EXPECT_TRUE(Field("Maintainer").ends_with(".example>")) << Field("Maintainer");
  EXPECT_EQ(Field("Maintainer") + "\n",
            PackageShell("dpkg-parsechangelog -l '" +
                         (kSourceRoot / "packaging/changelog").string() + "' -S Maintainer"));
  EXPECT_FALSE(Field("Description").empty());
  EXPECT_GT(std::stoll(Field("Installed-Size")),
            static_cast<long long>(fs::file_size(Installed(kPlugin)) / 1024));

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

TEST_F(PackageTest, ShipsTheCopyrightAndTheChangelogOfThisVersion) {
  auto files = Contents();
  for (const std::string path :
       {"usr/share/doc/zendel/copyright", "usr/share/doc/zendel/changelog.gz"}) {
    ASSERT_TRUE(files.count("./" + path)) << path;
    EXPECT_EQ(files["./" + path].mode, "-rw-r--r--") << path;
  }
  const std::string copyright = testutil::ReadFile(Installed("usr/share/doc/zendel/copyright"));
  EXPECT_EQ(copyright, testutil::ReadFile((kSourceRoot / "packaging/copyright").string()));
  EXPECT_TRUE(copyright.starts_with(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));

  const std::string changelog = Installed("usr/share/doc/zendel/changelog.gz");
  EXPECT_EQ(PackageShell("gunzip -c '" + changelog + "'"),
            testutil::ReadFile((kSourceRoot / "packaging/changelog").string()));
  EXPECT_EQ(PackageShell("gunzip -c '" + changelog + "' | dpkg-parsechangelog -l - -S Version"),
            std::string(settings::kPluginVersion) + "\n");
  // gzip -9 -n: no file name (flag 0x08), no time stamp (bytes 4-7), best compression (XFL 2).
  const std::string gz = testutil::ReadFile(changelog);
  ASSERT_GE(gz.size(), 10u);
  EXPECT_EQ(gz[3] & 0x08, 0);
  EXPECT_EQ(gz.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(gz[8], 2);
}

TEST_F(PackageTest, ControlHoldsTheChecksumsOfEveryFileAndNoMaintainerScripts) {
  std::vector<std::string> members =
      PackageLines(PackageShell("dpkg-deb --ctrl-tarfile '" + deb_ + "' | tar -t | sort"));
  EXPECT_EQ(members, (std::vector<std::string>{"./", "./control", "./md5sums"}));

  std::set<std::string> listed;
  for (const std::string& line : PackageLines(testutil::ReadFile(dir_->Join("control/md5sums")))) {
    listed.insert("./" + line.substr(line.find("  ") + 2));
  }
  std::set<std::string> regular;
  for (const auto& [path, file] : Contents()) {
    if (file.mode.starts_with("-")) regular.insert(path);
  }
  EXPECT_EQ(listed, regular);
  EXPECT_EQ(PackageShell("cd '" + dir_->Join("root") + "' && md5sum --check --quiet '" +
                         dir_->Join("control/md5sums") + "' && echo ok"),
            "ok\n");
}

TEST_F(PackageTest, LintianFindsNoErrors) {
  if (testutil::RunProcess("/bin/sh", {"-c", "command -v lintian"}).status != 0) {
    GTEST_SKIP() << "lintian is not installed (scripts/deps.sh installs it): skipped lintian";
  }
  testutil::TempDir home;
  testutil::ProcessOptions options;
  options.env = {{"HOME", home.path().string()}};
  options.timeout = std::chrono::seconds(300);
  // The suite's package is uncompressed to keep it fast; `make package` uses xz.
  testutil::ProcessResult r = testutil::RunProcess(
      "/bin/sh",
      {"-c",
       "exec lintian --suppress-tags "
       "uses-no-compression-for-control-tarball,uses-no-compression-for-data-tarball \"$0\"",
       deb_},
      options);
  std::string errors;
  for (const std::string& line : PackageLines(r.out)) {
    if (line.starts_with("E: ")) errors += line + "\n";
  }
  EXPECT_EQ(errors, "") << r.out << r.err;
  EXPECT_EQ(r.status, 0) << r.out << r.err;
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

TEST(PackageScriptTest, RefusesAVersionTheChangelogDoesNotDescribe) {
  // A copy of the project's packaging inputs with a version the changelog has no entry for.
  testutil::TempDir dir;
  for (const char* path :
       {"scripts/package.sh", "packaging/changelog", "packaging/copyright", "README.md"}) {
    fs::create_directories((dir.path() / path).parent_path());
    fs::copy_file(kSourceRoot / path, dir.path() / path);
  }
  testutil::WriteFile(dir.Join("CMakeLists.txt"), "project(zendel VERSION 9.9.9 LANGUAGES CXX)\n");
  testutil::ProcessResult r = testutil::RunProcess(
      dir.Join("scripts/package.sh"),
      {ZendelBinary(), (kSourceRoot / "docs/man/man1").string(), dir.Join("out")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("add an entry for 9.9.9"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

}  // namespace
}  // namespace e2e
