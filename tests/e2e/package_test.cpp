// The Debian packages as `make package` builds them (scripts/package.sh), made here from the
// executables under test and inspected without installing them: files, modes, owners, the
// stripped executables, man pages, copyright and changelog, control fields, dependencies,
// checksums and what lintian says. The stand-ins' package is also run from its extracted tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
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

/// Where the plug-in's package puts the plug-in, and so where the packaged stand-in host looks.
const std::string kPlugin = "usr/lib/skyctl/plugins/zendel";

/// One member of a package's data archive as `dpkg-deb -c` lists it.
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

/// A package that scripts/package.sh built without compression into a temporary folder, with its
/// data archive extracted to root/ and its control archive to control/.
struct BuiltPackage {
  /// Runs scripts/package.sh with `args` and the output folder; `inputs` are the executables
  /// it packs, which it must leave as they are.
  BuiltPackage(std::vector<std::string> args, const std::vector<std::string>& inputs) {
    std::vector<std::pair<fs::file_time_type, std::uintmax_t>> before;
    for (const std::string& input : inputs) {
      before.emplace_back(fs::last_write_time(input), fs::file_size(input));
    }
    testutil::ProcessOptions options;
    options.env = {{"PACKAGE_COMPRESSION", "none"}};
    options.timeout = std::chrono::seconds(300);
    args.push_back(dir.Join("out"));
    testutil::ProcessResult r =
        testutil::RunProcess((kSourceRoot / "scripts/package.sh").string(), args, options);
    status = r.status;
    err = r.err;
    deb = r.out.substr(0, r.out.find('\n'));
    inputs_kept = true;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      inputs_kept = inputs_kept && fs::last_write_time(inputs[i]) == before[i].first &&
                    fs::file_size(inputs[i]) == before[i].second;
    }
    if (status == 0) {
      PackageShell("dpkg-deb -x '" + deb + "' '" + dir.Join("root") + "' && dpkg-deb -e '" + deb +
                   "' '" + dir.Join("control") + "'");
    }
  }

  /// The data archive's members by path ("./usr/...").
  std::map<std::string, PackagedFile> Contents() const {
    std::map<std::string, PackagedFile> files;
    for (const std::string& line : PackageLines(PackageShell("dpkg-deb -c '" + deb + "'"))) {
      std::istringstream fields(line);
      std::string mode, owner, size, date, time, path;
      fields >> mode >> owner >> size >> date >> time >> path;
      files[path] = {mode, owner};
    }
    return files;
  }

  std::string Field(const std::string& name) const {
    std::string value = PackageShell("dpkg-deb -f '" + deb + "' " + name);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  /// A file of the extracted data archive, by its installed path ("usr/...").
  std::string Installed(const std::string& path) const { return dir.Join("root/" + path); }

  testutil::TempDir dir;
  int status = -1;
  std::string err;
  std::string deb;
  bool inputs_kept = false;
};

/// Fails the test at once unless `package` was built.
void AssertBuilt(const BuiltPackage& package) {
  ASSERT_EQ(package.status, 0) << package.err;
  ASSERT_TRUE(fs::is_regular_file(package.deb)) << package.deb;
}

/// Expects `shipped` to be `input` without its symbols, debug sections and compilers' notes, and
/// with the same bytes where the loader maps it.
void ExpectStrippedCopy(const std::string& input, const std::string& shipped,
                        const testutil::TempDir& scratch) {
  const std::set<std::string> input_sections = SectionNames(input);
  const std::set<std::string> shipped_sections = SectionNames(shipped);
  ASSERT_TRUE(input_sections.count(".symtab")) << "the input has no symbols to strip";
  ASSERT_TRUE(shipped_sections.count(".text"));
  for (const std::string& name : shipped_sections) EXPECT_TRUE(input_sections.count(name)) << name;
  for (const std::string& name : input_sections) {
    if (shipped_sections.count(name)) continue;
    EXPECT_TRUE(name == ".symtab" || name == ".strtab" || name == ".comment" ||
                name.starts_with(".debug_"))
        << "stripped a section the program needs: " << name;
  }
  for (const char* name : {".symtab", ".comment"}) {
    EXPECT_FALSE(shipped_sections.count(name)) << name;
  }
  for (const std::string& name : shipped_sections) {
    EXPECT_FALSE(name.starts_with(".debug")) << name;
  }

  // What the loader maps is the same bytes: code and data are untouched.
  EXPECT_EQ(PackageShell("objcopy -O binary '" + input + "' '" + scratch.Join("input.img") +
                         "' && objcopy -O binary '" + shipped + "' '" +
                         scratch.Join("shipped.img") + "' && cmp '" + scratch.Join("input.img") +
                         "' '" + scratch.Join("shipped.img") + "' && echo same"),
            "same\n");
}

/// The packages that hold the libraries `binary` names as its own (ELF NEEDED), which are what
/// dpkg-shlibdeps looks at.
std::vector<std::string> LinkedPackages(const std::string& binary) {
  return PackageLines(PackageShell(
      "for name in $(readelf -d '" + binary +
      "' | sed -n 's/.*(NEEDED).*\\[\\(.*\\)\\]/\\1/p'); do "
      "  lib=$(ldd '" +
      binary +
      "' | awk -v name=\"$name\" '$1 == name && $2 == \"=>\" "
      "{print $3}'); "
      "  [ -n \"$lib\" ] || continue; "
      "  owner=$(dpkg -S \"$lib\" 2>/dev/null || dpkg -S \"/usr$lib\" 2>/dev/null || "
      "          dpkg -S \"${lib#/usr}\" 2>/dev/null) || { echo \"?$lib\"; continue; }; "
      "  echo \"${owner%%:*}\"; "
      "done | sort -u"));
}

/// Expects the Depends field `depends` to name every one of `packages`.
void ExpectDependsOn(const std::string& depends, const std::vector<std::string>& packages) {
  const std::string listed = ", " + depends + ",";
  for (const std::string& package : packages) {
    EXPECT_TRUE(listed.find(", " + package + ",") != std::string::npos ||
                listed.find(", " + package + " (") != std::string::npos)
        << package << " missing from Depends: " << depends;
  }
}

/// The Maintainer of the changelog's top entry, which both packages name.
std::string ChangelogMaintainer() {
  std::string maintainer =
      PackageShell("dpkg-parsechangelog -l '" + (kSourceRoot / "packaging/changelog").string() +
                   "' -S Maintainer");
  while (!maintainer.empty() && maintainer.back() == '\n') maintainer.pop_back();
  return maintainer;
}

/// Expects packaging/copyright and packaging/changelog in /usr/share/doc/`name`.
void ExpectCopyrightAndChangelog(const BuiltPackage& package, const std::string& name) {
  const std::string doc = "usr/share/doc/" + name + "/";
  auto files = package.Contents();
  for (const std::string& path : {doc + "copyright", doc + "changelog.gz"}) {
    ASSERT_TRUE(files.count("./" + path)) << path;
    EXPECT_EQ(files["./" + path].mode, "-rw-r--r--") << path;
  }
  const std::string copyright = testutil::ReadFile(package.Installed(doc + "copyright"));
  EXPECT_EQ(copyright, testutil::ReadFile((kSourceRoot / "packaging/copyright").string()));
  EXPECT_TRUE(copyright.starts_with(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));

  const std::string changelog = package.Installed(doc + "changelog.gz");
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

/// Expects the control archive to hold only control and md5sums, with the right checksum of
/// every file.
void ExpectChecksumsOfEveryFileAndNoMaintainerScripts(const BuiltPackage& package) {
  std::vector<std::string> members =
      PackageLines(PackageShell("dpkg-deb --ctrl-tarfile '" + package.deb + "' | tar -t | sort"));
  EXPECT_EQ(members, (std::vector<std::string>{"./", "./control", "./md5sums"}));

  std::set<std::string> listed;
  for (const std::string& line :
       PackageLines(testutil::ReadFile(package.dir.Join("control/md5sums")))) {
    listed.insert("./" + line.substr(line.find("  ") + 2));
  }
  std::set<std::string> regular;
  for (const auto& [path, file] : package.Contents()) {
    if (file.mode.starts_with("-")) regular.insert(path);
  }
  EXPECT_EQ(listed, regular);
  EXPECT_EQ(PackageShell("cd '" + package.dir.Join("root") + "' && md5sum --check --quiet '" +
                         package.dir.Join("control/md5sums") + "' && echo ok"),
            "ok\n");
}

bool HaveLintian() {
  return testutil::RunProcess("/bin/sh", {"-c", "command -v lintian"}).status == 0;
}
const char kNoLintian[] = "lintian is not installed (scripts/deps.sh installs it): skipped lintian";

/// Expects lintian to report no error on `deb`, printing its report otherwise.
void ExpectLintianFindsNoErrors(const std::string& deb) {
  testutil::TempDir home;
  testutil::ProcessOptions options;
  options.env = {{"HOME", home.path().string()}};
  options.timeout = std::chrono::seconds(300);
  // The suite's packages are uncompressed to keep it fast; `make package` uses xz.
  testutil::ProcessResult r = testutil::RunProcess(
      "/bin/sh",
      {"-c",
       "exec lintian --suppress-tags "
       "uses-no-compression-for-control-tarball,uses-no-compression-for-data-tarball \"$0\"",
       deb},
      options);
  std::string errors;
  for (const std::string& line : PackageLines(r.out)) {
    if (line.starts_with("E: ")) errors += line + "\n";
  }
  EXPECT_EQ(errors, "") << r.out << r.err;
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

/// The plug-in's package, made from the executable under test.
class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    package_ = std::make_unique<BuiltPackage>(
        std::vector<std::string>{"zendel", ZendelBinary(),
                                 (kSourceRoot / "docs/man/man1").string()},
        std::vector<std::string>{ZendelBinary()});
  }
  static void TearDownTestSuite() { package_.reset(); }
  void SetUp() override { AssertBuilt(*package_); }

  static inline std::unique_ptr<BuiltPackage> package_;
};

TEST_F(PackageTest, ExecutableIsThePluginWithMode0755) {
  auto files = package_->Contents();
  ASSERT_TRUE(files.count("./" + kPlugin)) << "no executable";
  EXPECT_EQ(files["./" + kPlugin].mode, "-rwxr-xr-x");
  for (const auto& [path, file] : files) EXPECT_EQ(file.owner, "root/root") << path;
}

TEST_F(PackageTest, ExecutableIsTheInputWithoutSymbolsOrDebugSections) {
  ASSERT_TRUE(package_->inputs_kept) << ZendelBinary() << " was changed by packaging";
  ExpectStrippedCopy(ZendelBinary(), package_->Installed(kPlugin), package_->dir);
}

TEST_F(PackageTest, ShippedExecutableAnswersTheHostAsTheInputDoes) {
  testutil::ProcessResult shipped = SendMetadata(package_->Installed(kPlugin));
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
  for (const auto& [path, file] : package_->Contents()) {
    if (path.starts_with("./usr/share/man/man1/") && path.back() != '/') {
      shipped.insert(path);
      EXPECT_EQ(file.mode, "-rw-r--r--") << path;
    }
  }
  EXPECT_EQ(shipped, want);
  EXPECT_EQ(
      PackageShell("dpkg-deb --fsys-tarfile '" + package_->deb +
                   "' | tar -xO ./usr/share/man/man1/skyctl-catalog-offering-get.1.gz | "
                   "gunzip"),
      testutil::ReadFile((kSourceRoot / "docs/man/man1/skyctl-catalog-offering-get.1").string()));
}

TEST_F(PackageTest, ControlFieldsNameTheVersionArchitectureAndRuntimeLibraries) {
  EXPECT_EQ(package_->Field("Package"), "zendel");
  EXPECT_EQ(package_->Field("Version"), std::string(settings::kPluginVersion));
  EXPECT_EQ(package_->Field("Architecture") + "\n", PackageShell("dpkg --print-architecture"));
  EXPECT_TRUE(package_->Field("Maintainer").ends_with(".example>"))
      << package_->Field("Maintainer");
  EXPECT_EQ(package_->Field("Maintainer"), ChangelogMaintainer());
  EXPECT_FALSE(package_->Field("Description").empty());
  EXPECT_GT(std::stoll(package_->Field("Installed-Size")),
            static_cast<long long>(fs::file_size(package_->Installed(kPlugin)) / 1024));

  // Every library the executable is linked with, by the package that holds it, and libcurl,
  // which it loads at run time.
  std::vector<std::string> needed = LinkedPackages(ZendelBinary());
  needed.push_back("libcurl4");
  ASSERT_GT(needed.size(), 1u);
  ExpectDependsOn(package_->Field("Depends"), needed);
}

TEST_F(PackageTest, ShipsTheCopyrightAndTheChangelogOfThisVersion) {
  ExpectCopyrightAndChangelog(*package_, "zendel");
}

TEST_F(PackageTest, ControlHoldsTheChecksumsOfEveryFileAndNoMaintainerScripts) {
  ExpectChecksumsOfEveryFileAndNoMaintainerScripts(*package_);
}

TEST_F(PackageTest, LintianFindsNoErrors) {
  if (!HaveLintian()) GTEST_SKIP() << kNoLintian;
  ExpectLintianFindsNoErrors(package_->deb);
}

/// The stand-ins' package, made from the stand-ins built beside the plug-in under test: the
/// test build's, or in the `.release` run the release build's, which `make test` builds (a
/// release build folder without them skips the suite).
class SandboxPackageTest : public ::testing::Test {
 protected:
  static inline const std::vector<std::string> kExecutables = {"zendel-sandbox",
                                                               "zendel-sandbox-skyctl"};

  /// The built stand-in `name`.
  static std::string Input(const std::string& name) {
    return (fs::path(ZendelBinary()).parent_path() / "sandbox" / name).string();
  }
  static void SetUpTestSuite() {
    std::vector<std::string> inputs;
    for (const std::string& name : kExecutables) {
      if (!fs::exists(Input(name))) return;
      inputs.push_back(Input(name));
    }
    package_ = std::make_unique<BuiltPackage>(
        std::vector<std::string>{"zendel-sandbox", inputs[0], inputs[1]}, inputs);
  }
  static void TearDownTestSuite() { package_.reset(); }
  void SetUp() override {
    if (!package_) GTEST_SKIP() << "no stand-ins built beside " << ZendelBinary();
    AssertBuilt(*package_);
  }

  /// Runs the packaged stand-in host with `args` and ZENDEL_PLUGIN set to `plugin` (or unset).
  static testutil::ProcessResult Host(const std::vector<std::string>& args,
                                      std::optional<std::string> plugin) {
    testutil::ProcessOptions options;
    options.env = {{"ZENDEL_PLUGIN", std::move(plugin)}};
    return testutil::RunProcess(package_->Installed("usr/bin/zendel-sandbox-skyctl"), args,
                                options);
  }

  static inline std::unique_ptr<BuiltPackage> package_;
};

TEST_F(SandboxPackageTest, HoldsTheStandInsTheirManPagesAndDocumentation) {
  const std::map<std::string, std::string> want = {
      {"./usr/bin/zendel-sandbox", "-rwxr-xr-x"},
      {"./usr/bin/zendel-sandbox-skyctl", "-rwxr-xr-x"},
      {"./usr/share/man/man1/zendel-sandbox.1.gz", "-rw-r--r--"},
      {"./usr/share/man/man1/zendel-sandbox-skyctl.1.gz", "-rw-r--r--"},
      {"./usr/share/doc/zendel-sandbox/README.md", "-rw-r--r--"},
      {"./usr/share/doc/zendel-sandbox/copyright", "-rw-r--r--"},
      {"./usr/share/doc/zendel-sandbox/changelog.gz", "-rw-r--r--"}};
  std::map<std::string, std::string> files;
  for (const auto& [path, file] : package_->Contents()) {
    EXPECT_EQ(file.owner, "root/root") << path;
    if (file.mode.starts_with("d")) {
      EXPECT_EQ(file.mode, "drwxr-xr-x") << path;
    } else {
      files[path] = file.mode;
    }
  }
  EXPECT_EQ(files, want);
  for (const std::string& name : kExecutables) {
    EXPECT_EQ(PackageShell("gunzip -c '" +
                           package_->Installed("usr/share/man/man1/" + name + ".1.gz") + "'"),
              testutil::ReadFile((kSourceRoot / "packaging" / (name + ".1")).string()));
  }
  EXPECT_EQ(testutil::ReadFile(package_->Installed("usr/share/doc/zendel-sandbox/README.md")),
            testutil::ReadFile((kSourceRoot / "sandbox/README.md").string()));
}

TEST_F(SandboxPackageTest, ExecutablesAreTheInputsWithoutSymbolsOrDebugSections) {
  ASSERT_TRUE(package_->inputs_kept) << "packaging changed the stand-ins it packed";
  for (const std::string& name : kExecutables) {
    SCOPED_TRACE(name);
    ExpectStrippedCopy(Input(name), package_->Installed("usr/bin/" + name), package_->dir);
  }
}

TEST_F(SandboxPackageTest, ControlFieldsRecommendThePluginOfTheSameVersion) {
  const std::string version(settings::kPluginVersion);
  EXPECT_EQ(package_->Field("Package"), "zendel-sandbox");
  EXPECT_EQ(package_->Field("Source"), "zendel");
  EXPECT_EQ(package_->Field("Version"), version);
  EXPECT_EQ(package_->Field("Architecture") + "\n", PackageShell("dpkg --print-architecture"));
  EXPECT_EQ(package_->Field("Maintainer"), ChangelogMaintainer());
  EXPECT_EQ(package_->Field("Recommends"), "zendel (= " + version + ")");
  const std::string description = package_->Field("Description");
  EXPECT_NE(description.find("Orvane Cloud catalog services"), std::string::npos) << description;
  EXPECT_NE(description.find("not the real service"), std::string::npos) << description;

  const std::string depends = package_->Field("Depends");
  EXPECT_EQ(depends.find("zendel"), std::string::npos) << "the plug-in is recommended only";
  std::uintmax_t size = 0;
  for (const std::string& name : kExecutables) {
    SCOPED_TRACE(name);
    ExpectDependsOn(depends, LinkedPackages(Input(name)));
    size += fs::file_size(package_->Installed("usr/bin/" + name));
  }
  EXPECT_GT(std::stoll(package_->Field("Installed-Size")), static_cast<long long>(size / 1024));
}

TEST_F(SandboxPackageTest, ShipsTheCopyrightAndTheChangelogOfThisVersion) {
  ExpectCopyrightAndChangelog(*package_, "zendel-sandbox");
}

TEST_F(SandboxPackageTest, ControlHoldsTheChecksumsOfEveryFileAndNoMaintainerScripts) {
  ExpectChecksumsOfEveryFileAndNoMaintainerScripts(*package_);
}

TEST_F(SandboxPackageTest, LintianFindsNoErrors) {
  if (!HaveLintian()) GTEST_SKIP() << kNoLintian;
  ExpectLintianFindsNoErrors(package_->deb);
}

TEST_F(SandboxPackageTest, ShippedHostRunsTheInstalledPluginUnlessZendelPluginNamesAnother) {
  testutil::ProcessResult installed = Host({"--help"}, std::nullopt);
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_NE(installed.out.find("The plug-in run: /" + kPlugin + " "), std::string::npos)
      << installed.out;
  EXPECT_NE(installed.out.find("Usage: zendel-sandbox-skyctl "), std::string::npos)
      << installed.out;

  const std::string elsewhere = package_->dir.Join("elsewhere/zendel");
  testutil::ProcessResult named = Host({"--help"}, elsewhere);
  EXPECT_NE(named.out.find("The plug-in run: " + elsewhere + " "), std::string::npos) << named.out;
  testutil::ProcessResult missing = Host({"catalog", "list"}, elsewhere);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot run the plug-in " + elsewhere), std::string::npos)
      << missing.err;
}

TEST_F(SandboxPackageTest, ShippedStandInsServeAScriptOutsideTheBuildTree) {
  // What a CI job does with the installed packages: start the services with a host
  // configuration, point the plug-in at them and run a command through the stand-in host.
  // $0 is the extracted tree. Every wait is bounded, so that the script ends (and stops the
  // services) before the test's own time limit.
  const char script[] = R"(set -eu
mkfifo ready
exec 3<>ready
"$0/usr/bin/zendel-sandbox" --write-config config >ready &
trap 'kill $! && wait $!' EXIT
read -t 30 -r line <&3
base=${line#listening on }
export SKYCTL_CONFIG_HOME=$PWD/config KINTRA_ENDPOINT=$base GLOBAL_CATALOG_ENDPOINT=$base \
  IAM_ENDPOINT=$base ZENDEL_PLUGIN_REPOSITORY=$base
timeout 30 "$0/usr/bin/zendel-sandbox-skyctl" catalog list --output json
)";
  testutil::TempDir work;
  testutil::ProcessOptions options;
  options.env = {{"HOME", work.path().string()},
                 {"ZENDEL_PLUGIN", ZendelBinary()},
                 {"LANG", "C"},
                 {"LC_ALL", std::nullopt},
                 {"http_proxy", std::nullopt},
                 {"HTTP_PROXY", std::nullopt},
                 {"ALL_PROXY", std::nullopt},
                 {"all_proxy", std::nullopt}};
  options.working_dir = work.path().string();
  testutil::ProcessResult r =
      testutil::RunProcess("/bin/bash", {"-c", script, package_->dir.Join("root")}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"Dev Catalog\""), std::string::npos) << r.out << r.err;
}

TEST(PackageScriptTest, RefusesToBuildWithoutManPages) {
  testutil::TempDir dir;
  fs::create_directories(dir.path() / "man1");
  testutil::ProcessResult r =
      testutil::RunProcess((kSourceRoot / "scripts/package.sh").string(),
                           {"zendel", ZendelBinary(), dir.Join("man1"), dir.Join("out")});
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
      {"zendel", ZendelBinary(), (kSourceRoot / "docs/man/man1").string(), dir.Join("out")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("add an entry for 9.9.9"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

}  // namespace
}  // namespace e2e
