#include "sdk/configuration/persistor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "sdk/configuration/file_lock.h"
#include "sdk/configuration/temp_files.h"

namespace sdk::configuration {
namespace {

namespace fs = std::filesystem;

base::Error Fail(const std::string& op, const std::string& path, int code) {
  return base::Error::Make<FileError>(op, path, code);
}

base::Error NotRegular(const std::string& path, std::string what) {
  return base::Error::Make<NotRegularFileError>(path, std::move(what));
}

// What a file of mode `mode` is, for messages about files that are not regular.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

base::Error WriteAll(const FileOps& ops, int fd, std::string_view content,
                     const std::string& path) {
  while (!content.empty()) {
    ssize_t n = ops.write(fd, content.data(), content.size());
    if (n < 0) {
      int code = errno;
      if (code == EINTR) continue;
      return Fail("write", path, code);
    }
    // A write that makes no progress would loop for ever.
    if (n == 0) return Fail("write", path, EIO);
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// The directory of `path` ("." for a bare name).
fs::path DirOf(const fs::path& path) {
  fs::path dir = path.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// True when both paths name the very same existing directory.
bool SameDirectory(const fs::path& a, const fs::path& b) {
  struct stat sa;
  struct stat sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The file a save of `path` replaces: the path itself when it is a regular file or nothing yet;
// for a symbolic link, the end of its chain when that is a regular file or nothing yet in the
// link's own directory. The temporary file of the save is made in that directory, so the rename
// never crosses directories and the link stays in place. A link that leads anywhere else, a
// directory, a FIFO or a device is refused: a save writes regular files of its own directory
// only, never another store's file.
base::Result<std::string> SaveTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    int code = errno;
    if (code == ENOENT) return path;
    return base::Fail(Fail("stat", path, code));
  }
  if (S_ISREG(st.st_mode)) return path;
  if (!S_ISLNK(st.st_mode)) return base::Fail(NotRegular(path, KindOf(st.st_mode)));

  fs::path current = path;
  for (int hops = 0;; ++hops) {
    if (hops == 40) return base::Fail(Fail("stat", path, ELOOP));
    std::error_code ec;
    fs::path next = fs::read_symlink(current, ec);
    if (ec) return base::Fail(Fail("readlink", current.string(), ec.value()));
    current = next.is_relative() ? current.parent_path() / next : next;
    if (lstat(current.c_str(), &st) != 0) {
      int code = errno;
      if (code != ENOENT) return base::Fail(Fail("stat", current.string(), code));
      break;  // nothing there yet: the save creates it
    }
    if (S_ISLNK(st.st_mode)) continue;
    if (!S_ISREG(st.st_mode)) {
      return base::Fail(NotRegular(
          path, "a symbolic link to " + KindOf(st.st_mode) + " (" + current.string() + ")"));
    }
    break;
  }
  if (!SameDirectory(DirOf(path), DirOf(current))) {
    return base::Fail(
        NotRegular(path, "a symbolic link to " + current.string() + " outside its directory"));
  }
  return current.string();
}

}  // namespace

std::string FileError::Message() const { return op_ + " " + path_ + ": " + std::strerror(code_); }

std::string NotRegularFileError::Message() const {
  return path_ + " is " + what_ + ", not a regular file";
}

bool IsPermissionError(const base::Error& err) {
  const auto* file = err.As<FileError>();
  return file != nullptr && (file->code() == EACCES || file->code() == EPERM);
}

base::Error MakeDirs(const std::string& dir) {
  if (dir.empty()) return {};
  fs::path current;
  for (const auto& part : fs::path(dir)) {
    current /= part;
    if (mkdir(current.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return Fail("mkdir", current.string(), errno);
  }
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return Fail("stat", dir, errno);
  if (!S_ISDIR(st.st_mode)) return Fail("mkdir", dir, ENOTDIR);
  return {};
}

FileOps PosixFileOps() {
  FileOps ops;
  ops.create_temp = [](char* path_template) { return mkostemp(path_template, O_CLOEXEC); };
  ops.write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); };
  ops.chmod = [](int fd, mode_t mode) { return fchmod(fd, mode); };
  ops.sync = [](int fd) { return fsync(fd); };
  ops.close = [](int fd) { return ::close(fd); };
  ops.rename = [](const char* from, const char* to) { return ::rename(from, to); };
  return ops;
}

base::Result<std::string> ReadRegularFile(const std::string& path, std::size_t max_size) {
  // O_NONBLOCK: opening a FIFO without a writer, or a device, must not wait.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return base::Fail(Fail("open", path, errno));
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int code = errno;
    close(fd);
    return base::Fail(Fail("stat", path, code));
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return base::Fail(NotRegular(path, KindOf(st.st_mode)));
  }
  if (static_cast<std::size_t>(st.st_size) > max_size) {
    close(fd);
    return base::Fail(Fail("read", path, EFBIG));
  }
  std::string content;
  if (st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      int code = errno;
      if (code == EINTR) continue;
      close(fd);
      return base::Fail(Fail("read", path, code));
    }
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
    if (content.size() > max_size) {  // it grew while being read
      close(fd);
      return base::Fail(Fail("read", path, EFBIG));
    }
  }
  close(fd);
  return content;
}

base::Error WriteFileAtomic(const std::string& path, std::string_view content, const FileOps& ops) {
  auto target = SaveTarget(path);
  if (!target) return target.error();
  const fs::path dir = DirOf(path);
  const std::string name = fs::path(*target).filename().string();
  RemoveStaleTempFiles(dir.string(), name);
  std::string temp = TempFileTemplate(dir.string(), name);
  TempFileGuard guard;
  int fd = guard.Create(temp, ops.create_temp);  // created with mode 0600
  if (fd < 0) {
    int code = errno;
    return Fail("create", temp, code);
  }
  auto failed = [&](const char* op) {
    int code = errno;
    return Fail(op, path, code);
  };
  base::Error err = WriteAll(ops, fd, content, path);
  if (err.ok() && ops.chmod(fd, 0600) != 0) err = failed("chmod");
  if (err.ok() && ops.sync(fd) != 0) err = failed("sync");
  if (ops.close(fd) != 0 && err.ok()) err = failed("close");
  if (err.ok() && ops.rename(temp.c_str(), target->c_str()) != 0) err = failed("rename");
  if (!err.ok()) {
    unlink(temp.c_str());
    return err;
  }
  guard.Release();
  // Make the rename itself durable; a failure here leaves a complete file either way.
  int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    fsync(dir_fd);
    close(dir_fd);
  }
  return {};
}

bool DiskPersistor::Exists() const {
  struct stat st;
  return stat(path_.c_str(), &st) == 0;
}

base::Result<DiskPersistor::Read> DiskPersistor::ReadInto(DataInterface& data) const {
  const bool recreate = policy_ == BadFilePolicy::kRecreate;
  auto bytes = ReadRegularFile(path_);
  if (!bytes) {
    const auto* file = bytes.error().As<FileError>();
    bool missing = file != nullptr && file->code() == ENOENT;
    if (missing || (recreate && !IsPermissionError(bytes.error()))) return Read::kReplace;
    return base::Fail(bytes.error());
  }
  if (auto err = data.Unmarshal(*bytes); !err.ok()) {
    if (recreate) return Read::kReplace;
    return base::Fail("cannot decode " + path_ + ": " + err.message());
  }
  return Read::kDecoded;
}

base::Result<FileLock> DiskPersistor::Lock() const {
  if (auto err = MakeDirs(fs::path(path_).parent_path().string()); !err.ok()) {
    return base::Fail(err);
  }
  return FileLock::Acquire(LockPathFor(path_));
}

base::Error DiskPersistor::Write(const DataInterface& data) const {
  auto bytes = data.Marshal();
  if (!bytes) return bytes.error();
  return WriteFileAtomic(path_, *bytes);
}

base::Error DiskPersistor::Load(DataInterface& data) {
  if (auto err = MakeDirs(fs::path(path_).parent_path().string()); !err.ok()) return err;
  auto read = ReadInto(data);
  if (!read) return read.error();
  if (*read == Read::kDecoded) return {};
  // Create the file, unless another process did so meanwhile.
  auto lock = Lock();
  if (!lock) return lock.error();
  read = ReadInto(data);
  if (!read) return read.error();
  return *read == Read::kDecoded ? base::Error() : Write(data);
}

base::Error DiskPersistor::Save(const DataInterface& data) {
  auto bytes = data.Marshal();
  if (!bytes) return bytes.error();
  auto lock = Lock();
  if (!lock) return lock.error();
  return WriteFileAtomic(path_, *bytes);
}

base::Error DiskPersistor::Update(const DataInterface& memory, DataInterface& current,
                                  base::FunctionRef<void()> apply) {
  auto lock = Lock();
  if (!lock) return lock.error();
  auto read = ReadInto(current);
  if (!read) return read.error();
  if (*read == Read::kReplace) return Write(memory);
  apply();
  return Write(current);
}

}  // namespace sdk::configuration
