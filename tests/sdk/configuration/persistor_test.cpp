/*
 * Checks loading, saving and updating a configuration file on disk, down to the single file
 * operations of an atomic replacement. DiskPersistor takes the lock beside the file and encodes or
 * decodes the record, and WriteFileAtomic writes a temporary and renames it over the target. The
 * failure tests compare the directory before and after, with errors that come from injected
 * operations, from a full tmpfs mounted in a child process, or from links and special files in the
 * target's place.
 */
#include "sdk/configuration/persistor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "sdk/configuration/file_lock.h"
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
    // Returns before text is assigned, so a failed decode leaves the record as it was. The
    // recreate policy test relies on this when it expects "initial" in the file.
    if (bytes == "bad") return base::Error::New("undecodable");
    text = bytes;
    return {};
  }
  std::string text;
};

unsigned Mode(const std::string& path) {
  struct stat st;
  // A missing file gives 0, which matches none of the modes the tests expect.
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

// The names in `dir`, sorted.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> out;
  // The iterator visits entries in no fixed order and leaves out "." and "..", so a set makes the
  // comparisons stable.
  for (const auto& entry : fs::directory_iterator(dir)) out.insert(entry.path().filename());
  return out;
}

TEST(DiskPersistorTest, MissingFileIsCreatedOwnerOnlyWithItsDirectories) {
  testutil::TempDir dir;
  const std::string path = dir.Join("a/b/config.json");
  DiskPersistor persistor(path);
  EXPECT_FALSE(persistor.Exists());
  TextData data("initial");
  // With no file to read, Load writes the record as it stands and creates both missing
  // directories.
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

  // Reporting leaves the file alone, so its content can still be recovered by hand. The message
  // joins the path with the decoder's own error.
  base::Error err = DiskPersistor(path, BadFilePolicy::kReport).Load(data);
  EXPECT_EQ(err.message(), "cannot decode " + path + ": undecodable");
  EXPECT_EQ(testutil::ReadFile(path), "bad");

  // Recreating overwrites the file with the record's present text, which the failed decode did not
  // change.
  ASSERT_TRUE(DiskPersistor(path, BadFilePolicy::kRecreate).Load(data).ok());
  EXPECT_EQ(testutil::ReadFile(path), "initial");
}

TEST(DiskPersistorTest, SaveReplacesTheFileWithoutLeavingTemporaries) {
  testutil::TempDir dir;
  const std::string path = dir.Join("config.json");
  // The old content is longer than the new one, so writing in place without truncation would leave
  // a tail behind.
  testutil::WriteFile(path, "a much longer old content");
  // Starts from a wider mode to show that the new file gets 0600 and does not take over the old
  // file's mode.
  fs::permissions(path, fs::perms(0644));
  ASSERT_TRUE(DiskPersistor(path).Save(TextData("new")).ok());
  EXPECT_EQ(testutil::ReadFile(path), "new");
  EXPECT_EQ(Mode(path), 0600u);
  // The lock file stays after the save and is expected; a leftover temporary would show up as a
  // third name.
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"config.json", "config.json.lock"}));
}

TEST(DiskPersistorTest, SaveThroughASymbolicLinkKeepsTheLink) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.Join("real.json"), "old");
  fs::create_symlink(dir.Join("real.json"), dir.Join("link.json"));
  // Renaming onto the path as given would replace the link itself, so the save has to find the
  // link's target and replace that.
  ASSERT_TRUE(DiskPersistor(dir.Join("link.json")).Save(TextData("new")).ok());
  EXPECT_TRUE(fs::is_symlink(dir.Join("link.json")));
  EXPECT_EQ(testutil::ReadFile(dir.Join("real.json")), "new");
}

TEST(DiskPersistorTest, FailedSaveLeavesTheOldFile) {
  testutil::TempDir dir;
  const std::string path = dir.Join("config.json");
  testutil::WriteFile(path, "old");
  class Failing : public TextData {
    // Private here, but still reached, because Save calls it through the interface.
    base::Result<std::string> Marshal() const override { return base::Fail("cannot encode"); }
  };
  EXPECT_EQ(DiskPersistor(path).Save(Failing()).message(), "cannot encode");
  // A directory in the file's place makes the rename fail after the temporary was written.
  fs::create_directories(dir.Join("dir.json/x"));
  // The directory is not empty, so no rename can put a file in its place.
  base::Error err = DiskPersistor(dir.Join("dir.json")).Save(TextData("new"));
  EXPECT_FALSE(err.ok());
  EXPECT_EQ(testutil::ReadFile(path), "old");
  // There is no config.json.lock: a record that cannot be encoded ends the save before a lock file
  // is made. The save onto dir.json got further and left its lock file, but no temporary.
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"config.json", "dir.json", "dir.json.lock"}));
}

TEST(DiskPersistorTest, UpdateAppliesTheChangeToTheFileAsItIsNow) {
  struct Case {
    const char* label;
    std::optional<std::string> file;
    BadFilePolicy policy;
    bool ok;
    std::string want;  // the file afterwards
  } cases[] = {
      {"a file", "disk", BadFilePolicy::kReport, true, "disk+change"},
      {"no file", std::nullopt, BadFilePolicy::kReport, true, "memory"},
      {"an undecodable file, reported", "bad", BadFilePolicy::kReport, false, "bad"},
      {"an undecodable file, recreated", "bad", BadFilePolicy::kRecreate, true, "memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testutil::TempDir dir;
    const std::string path = dir.Join("a/config.json");
    if (c.file) testutil::WriteFile(path, *c.file);
    TextData memory("memory");
    TextData current;
    // The change is applied to what the file holds now, not to the copy in memory: "disk" is read
    // into current and becomes "disk+change". Without a usable file, the memory record is written
    // instead and lacks the suffix. Under the report policy, an undecodable file stops the update
    // and stays "bad".
    base::Error err =
        DiskPersistor(path, c.policy).Update(memory, current, [&] { current.text += "+change"; });
    EXPECT_EQ(err.ok(), c.ok) << err.message();
    EXPECT_EQ(testutil::ReadFile(path), c.want);
  }
}

TEST(DiskPersistorTest, SavesWaitForTheLockBesideTheFileAndHoldItWhileWriting) {
  testutil::TempDir dir;
  const std::string path = dir.Join("config.json");
  const std::string lock_path = LockPathFor(path);
  testutil::WriteFile(path, "old");
  // Declared outside the block so that the lock goes first. A future from std::async waits in its
  // destructor, so inside the block it would wait for the save while the save still waited for the
  // lock.
  std::future<base::Error> save;
  {
    auto other = FileLock::Acquire(lock_path);
    ASSERT_TRUE(other.has_value() && other->held());
    save =
        std::async(std::launch::async, [&] { return DiskPersistor(path).Save(TextData("new")); });
    // A timeout is the wanted result: after 300 ms the save must still be waiting, with the old
    // content in place.
    EXPECT_EQ(save.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "the save did not wait for the lock";
    EXPECT_EQ(testutil::ReadFile(path), "old");
  }
  EXPECT_TRUE(save.get().ok());
  EXPECT_EQ(testutil::ReadFile(path), "new");

  // The record is encoded, and the file written, while the update holds the lock.
  class Probe : public TextData {
   public:
    explicit Probe(std::string lock_path) : lock_path_(std::move(lock_path)) {}
    base::Result<std::string> Marshal() const override {
      // Tries the lock without waiting, from inside the encoding step. Failure to get it means
      // that the running update holds it.
      locked_out = !FileLock::Acquire(lock_path_, std::chrono::milliseconds(0)).has_value();
      return text;
    }
    // Mutable because Marshal is const but has to record what it saw.
    mutable bool locked_out = false;

   private:
    std::string lock_path_;
  };
  Probe current(lock_path);
  // The file left by the save above is needed here: with no file, Update would write the first
  // record and the probe would not be the one encoded.
  ASSERT_TRUE(DiskPersistor(path).Update(TextData(), current, [] {}).ok());
  EXPECT_TRUE(current.locked_out);
}

// Every entry under `root` (recursively): regular files with their bytes, links with their
// targets, other kinds by kind. Two equal snapshots mean nothing was written, created or removed.
void AddToSnapshot(const fs::path& dir, const fs::path& root,
                   std::map<std::string, std::string>& out) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const fs::path& p = entry.path();
    // Does not follow links, so a link is recorded as a link and the walk cannot leave the tree or
    // run in circles through one.
    const auto st = fs::symlink_status(p);
    std::string& slot = out[p.lexically_relative(root).string()];
    if (fs::is_symlink(st)) {
      slot = "link:" + fs::read_symlink(p).string();
    } else if (fs::is_regular_file(st)) {
      slot = "file:" + testutil::ReadFile(p.string());
    } else if (fs::is_directory(st)) {
      slot = "dir";
      AddToSnapshot(p, root, out);
    } else {
      // Special files are noted but not opened, since reading a FIFO would block.
      slot = "special";
    }
  }
}

// Keys are paths relative to the root. Modes and times are not part of a snapshot, so a change in
// those alone goes unnoticed.
std::map<std::string, std::string> TreeSnapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  AddToSnapshot(root, root, out);
  return out;
}

// File operations whose operation `failing` fails with `code`; the others are the real ones. A
// failing write first writes a part, as a disk that fills up midway does; a failing close still
// closes.
FileOps OpsFailingAt(const std::string& failing, int code) {
  // Starts from the working operations and replaces one by name; a name that matches none of the
  // tests below leaves them all working.
  FileOps ops = PosixFileOps();
  // Follows the POSIX convention of errno plus -1, which is what the caller turns into its error.
  // The code is captured by value because the operations outlive this call.
  auto fail = [code] {
    errno = code;
    return -1;
  };
  if (failing == "create") ops.create_temp = [fail](char*) { return fail(); };
  if (failing == "write") {
    // The counter sits behind a shared pointer so that copies of the callable count together.
    ops.write = [fail, calls = std::make_shared<int>(0)](int fd, const void* data,
                                                         std::size_t size) -> ssize_t {
      // The first call is a legal short write, so the caller must come back with the rest, and
      // that second call fails. The temporary then already holds data and has to be removed.
      if ((*calls)++ == 0) return ::write(fd, data, size / 2);
      return fail();
    };
  }
  if (failing == "chmod") ops.chmod = [fail](int, mode_t) { return fail(); };
  if (failing == "sync") ops.sync = [fail](int) { return fail(); };
  if (failing == "close") {
    ops.close = [fail](int fd) {
      ::close(fd);
      return fail();
    };
  }
  if (failing == "rename") ops.rename = [fail](const char*, const char*) { return fail(); };
  return ops;
}

TEST(WriteFileAtomicTest, EachFailingOperationLeavesTheOldFileWholeAndNoTemporary) {
  struct Case {
    const char* op;
    int code;
  } cases[] = {{"create", EROFS}, {"create", EDQUOT}, {"write", ENOSPC},
               {"write", EIO},    {"chmod", EPERM},   {"sync", EIO},
               {"close", EIO},    {"rename", EXDEV},  {"rename", EBUSY}};
  // The length is given because the text contains a NUL: built from the bare literal, the string
  // would end after 24 bytes instead of 29.
  const std::string old_bytes = std::string("{\"IAMToken\":\"Bearer x\"}\n\0tail", 29);
  const std::string new_bytes(300000, 'n');
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + std::strerror(c.code));
    testutil::TempDir dir;
    const std::string path = dir.Join("config.json");
    testutil::WriteFile(path, old_bytes);
    const auto before = TreeSnapshot(dir.path());

    // Works directly on the path, without DiskPersistor, so no lock file appears and the two
    // snapshots can be equal.
    base::Error err = WriteFileAtomic(path, new_bytes, OpsFailingAt(c.op, c.code));
    ASSERT_FALSE(err.ok());
    const auto* file = err.As<FileError>();
    ASSERT_NE(file, nullptr) << err.message();
    // The error names the step that failed, with the same word that selected it in OpsFailingAt.
    EXPECT_EQ(file->op(), c.op);
    EXPECT_EQ(file->code(), c.code);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(err.message().rfind(std::string(c.op) + " ", 0), 0u) << err.message();
    EXPECT_NE(err.message().find(std::strerror(c.code)), std::string::npos) << err.message();
    EXPECT_EQ(TreeSnapshot(dir.path()), before);
  }
  // A write that makes no progress is a failure, not an endless loop.
  {
    testutil::TempDir dir;
    const std::string path = dir.Join("config.json");
    testutil::WriteFile(path, old_bytes);
    FileOps stuck = PosixFileOps();
    // Returns 0 without an error, so a loop that only added up the bytes written would never end.
    stuck.write = [](int, const void*, std::size_t) -> ssize_t { return 0; };
    base::Error err = WriteFileAtomic(path, new_bytes, stuck);
    ASSERT_NE(err.As<FileError>(), nullptr) << err.message();
    EXPECT_EQ(err.As<FileError>()->op(), "write");
    EXPECT_EQ(testutil::ReadFile(path), old_bytes);
    // One entry means that config.json is alone and the temporary is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
  // The same operations, all real, do save.
  testutil::TempDir dir;
  testutil::WriteFile(dir.Join("config.json"), old_bytes);
  // Serves as the control: with nothing injected the same call succeeds, so the failures above
  // come from the replaced operations.
  ASSERT_TRUE(WriteFileAtomic(dir.Join("config.json"), new_bytes, PosixFileOps()).ok());
  EXPECT_EQ(testutil::ReadFile(dir.Join("config.json")), new_bytes);
}

// Runs `body` in a child process inside a private mount namespace and returns what it reported:
// "ok", "skip: <why>" or the failure. The namespace, and every mount made in it, ends with the
// child.
std::string InPrivateMountNamespace(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return std::string("skip: pipe: ") + std::strerror(errno);
  pid_t pid = fork();
  if (pid < 0) return std::string("skip: fork: ") + std::strerror(errno);
  if (pid == 0) {
    close(fds[0]);
    std::string report;
    // Needs privileges that a test run may lack, in which case the report asks for a skip. A new
    // namespace alone is not enough: the mounts are also made private, recursively, so that a
    // later mount does not spread back to the parent's namespace.
    if (unshare(CLONE_NEWNS) != 0) {
      report = std::string("skip: unshare of the mount namespace: ") + std::strerror(errno);
    } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      report = std::string("skip: private mounts: ") + std::strerror(errno);
    } else {
      report = body();
    }
    ssize_t ignored = write(fds[1], report.data(), report.size());
    (void)ignored;
    // Leaves without running exit handlers or flushing the output buffers copied from the parent,
    // which would otherwise repeat the parent's test output.
    _exit(0);
  }
  // The parent must close its write end, or read() would never see the end of the pipe.
  close(fds[1]);
  std::string report;
  char buf[4096];
  // Reads to the end before waiting for the child. Waiting first could hang both sides if the
  // report were larger than the pipe's buffer.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the child process died";
  return report;
}

TEST(WriteFileAtomicTest, FullDiskLeavesTheOldFileWhole) {
  testutil::TempDir dir;
  const std::string mount_point = dir.Join("small");
  fs::create_directories(mount_point);
  std::string report = InPrivateMountNamespace([&]() -> std::string {
    // The old and new contents, 12000 and 40000 bytes, would fit into 64 KiB together. It is the
    // filler that makes the save run out of space.
    if (mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
      return std::string("skip: mount of a small tmpfs: ") + std::strerror(errno);
    }
    const std::string path = mount_point + "/config.json";
    const std::string old_bytes(12000, 'o');
    {
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 ||
          write(fd, old_bytes.data(), old_bytes.size()) != static_cast<ssize_t>(old_bytes.size())) {
        return "cannot write the old file";
      }
      close(fd);
    }
    // Fill the disk up.
    int filler = open((mount_point + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'f');
    // Whole blocks go in until one no longer fits; the single bytes after that use up whatever
    // room is left in the last one.
    while (write(filler, block.data(), block.size()) > 0) {
    }
    while (write(filler, block.data(), 1) > 0) {
    }
    close(filler);

    base::Error err = WriteFileAtomic(path, std::string(40000, 'n'));
    if (err.ok()) return "the save on a full disk succeeded";
    const auto* file = err.As<FileError>();
    if (file == nullptr || file->code() != ENOSPC) return "unexpected error: " + err.message();
    if (err.message().find("No space left on device") == std::string::npos) {
      return "unclear message: " + err.message();
    }
    if (testutil::ReadFile(path) != old_bytes) return "the old file changed";
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(mount_point)) ++entries;
    // The two expected entries are config.json and filler.
    if (entries != 2) return "a temporary file was left: " + std::to_string(entries) + " entries";
    // The message goes along with the result so that the parent can check which step failed.
    return "ok:" + err.message();
  });
  if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report << " (injected ENOSPC is covered)";
  EXPECT_EQ(report.rfind("ok:", 0), 0u) << report;
  // Running out of space must show up while writing the data, not at some other step.
  EXPECT_NE(report.find("write "), std::string::npos) << report;
}

TEST(WriteFileAtomicTest, SavesWriteOnlyRegularFilesOfTheirOwnDirectory) {
  // Layout: conf/ is the directory of the saved path; other/config.json stands for another
  // store of the host (the plug-in's file or the host's).
  enum Outcome { kWritten, kRefused };
  struct Case {
    const char* label;
    // Runs after conf/real.json and other/config.json exist, and shapes what stands at
    // conf/config.json.
    std::function<void(const fs::path& root)> arrange;
    Outcome outcome;
    const char* written;  // where the new bytes land, relative to the root
  } cases[] = {
      {"link to a regular file beside it",
       [](const fs::path& r) { fs::create_symlink("real.json", r / "conf/config.json"); }, kWritten,
       "conf/real.json"},
      {"chain of links within the directory",
       [](const fs::path& r) {
         // One link of the chain is relative and the other absolute, so both forms have to be
         // resolved; a relative target counts from the directory that holds the link.
         fs::create_symlink("hop.json", r / "conf/config.json");
         fs::create_symlink(r / "conf/real.json", r / "conf/hop.json");
       },
       kWritten, "conf/real.json"},
      {"dangling link within the directory",
       [](const fs::path& r) { fs::create_symlink("new.json", r / "conf/config.json"); }, kWritten,
       "conf/new.json"},
      {"link to another store's file",
       [](const fs::path& r) {
         fs::create_symlink(r / "other/config.json", r / "conf/config.json");
       },
       kRefused, ""},
      {"link to a file in a subdirectory",
       [](const fs::path& r) {
         // A subdirectory already counts as elsewhere, even though it lies below conf/.
         testutil::WriteFile((r / "conf/plugins/config.json").string(), "{\"plugin\":1}");
         fs::create_symlink("plugins/config.json", r / "conf/config.json");
       },
       kRefused, ""},
      {"dangling link elsewhere",
       [](const fs::path& r) { fs::create_symlink(r / "other/new.json", r / "conf/config.json"); },
       kRefused, ""},
      {"link to a directory",
       [](const fs::path& r) { fs::create_symlink(r / "other", r / "conf/config.json"); }, kRefused,
       ""},
      {"link to a directory beside it",
       [](const fs::path& r) {
         fs::create_directory(r / "conf/sub");
         fs::create_symlink("sub", r / "conf/config.json");
       },
       kRefused, ""},
      {"link to a FIFO",
       [](const fs::path& r) {
         mkfifo((r / "conf/pipe").c_str(), 0600);
         fs::create_symlink("pipe", r / "conf/config.json");
       },
       kRefused, ""},
      {"link to a device",
       [](const fs::path& r) { fs::create_symlink("/dev/null", r / "conf/config.json"); }, kRefused,
       ""},
      {"link loop",
       [](const fs::path& r) {
         // The two links point at each other, so resolving them has to give up instead of going on
         // forever.
         fs::create_symlink("b.json", r / "conf/config.json");
         fs::create_symlink("config.json", r / "conf/b.json");
       },
       kRefused, ""},
      {"FIFO in the file's place",
       [](const fs::path& r) { mkfifo((r / "conf/config.json").c_str(), 0600); }, kRefused, ""},
      {"directory in the file's place",
       [](const fs::path& r) { fs::create_directories(r / "conf/config.json/x"); }, kRefused, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testutil::TempDir root;
    testutil::WriteFile(root.Join("conf/real.json"), "{\"old\":true}");
    testutil::WriteFile(root.Join("other/config.json"), "{\"IAMToken\":\"Bearer keep\"}");
    c.arrange(root.path());
    // Taken after arrange, so the links and special files of the case belong to the expected
    // state.
    const auto before = TreeSnapshot(root.path());
    const std::string path = root.Join("conf/config.json");

    base::Error err = WriteFileAtomic(path, "{\"new\":true}");
    auto after = TreeSnapshot(root.path());
    if (c.outcome == kRefused) {
      ASSERT_FALSE(err.ok());
      // Either error type will do, as the cases are refused at different points. The message must
      // name the path the caller gave, not just the link's target.
      EXPECT_TRUE(err.As<NotRegularFileError>() != nullptr || err.As<FileError>() != nullptr)
          << err.message();
      EXPECT_NE(err.message().find(path), std::string::npos) << err.message();
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_TRUE(err.ok()) << err.message();
    EXPECT_EQ(testutil::ReadFile(root.Join(c.written)), "{\"new\":true}");
    // The new bytes went through the link, and the link itself is still there.
    EXPECT_TRUE(fs::is_symlink(path));
    // Only the written file changed.
    after.erase(c.written);
    // The written file is dropped from both sides before comparing. For the dangling link it was
    // not there before, and erasing a missing key does nothing. A leftover temporary would still
    // make the maps differ.
    auto expected = before;
    expected.erase(c.written);
    EXPECT_EQ(after, expected);
  }
}

TEST(ReadRegularFileTest, FifoAndDeviceAreRefusedWithoutWaiting) {
  testutil::TempDir dir;
  const std::string fifo = dir.Join("config.json");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Each of these would go wrong if simply read: the FIFO has no writer to wait for, /dev/zero
  // never ends, and a directory has no bytes to read.
  struct Case {
    std::string path;
    const char* kind;
  } cases[] = {{fifo, "a FIFO"}, {"/dev/zero", "a device"}, {dir.path().string(), "a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TextData data("initial");
    // Loads on another thread, so that an open that blocks on the FIFO turns into a failed test
    // instead of a hang.
    auto load = std::async(std::launch::async, [&] { return DiskPersistor(c.path).Load(data); });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Release a reader stuck on the FIFO before failing.
      int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      // A writer that comes and goes lets the stuck reader finish. Without that, the future's
      // destructor would wait for it when FAIL returns. The open gives no descriptor if nobody is
      // reading, hence the check.
      if (fd >= 0) close(fd);
      FAIL() << "loading blocked";
    }
    base::Error err = load.get();
    ASSERT_NE(err.As<NotRegularFileError>(), nullptr) << err.message();
    EXPECT_EQ(err.message(), c.path + " is " + c.kind + ", not a regular file");
    // A refusal must come before any decoding, so the record keeps its text.
    EXPECT_EQ(data.text, "initial");
  }
  struct stat st;
  // The FIFO must still be in its place: a path of the wrong kind is not treated as a missing file
  // to be created.
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace sdk::configuration
