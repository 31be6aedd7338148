#include "sdk/configuration/persistor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace sdk::configuration {
namespace {

namespace fs = std::filesystem;

base::Error Fail(const std::string& op, const std::string& path, int code) {
  return base::Error::Make<FileError>(op, path, code);
}

// The whole content of the file at `path`.
base::Result<std::string> ReadWhole(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::Fail(Fail("open", path, errno));
  std::string content;
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      close(fd);
      return base::Fail(Fail("read", path, code));
    }
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return content;
}

base::Error WriteAll(int fd, std::string_view content, const std::string& path) {
  while (!content.empty()) {
    ssize_t n = write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("write", path, errno);
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// The file a save must replace: the target of a symbolic link, else the path itself.
std::string SaveTarget(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  fs::path target = fs::weakly_canonical(path, ec);
  return ec ? path : target.string();
}

}  // namespace

std::string FileError::Message() const { return op_ + " " + path_ + ": " + std::strerror(code_); }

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

base::Error WriteFileAtomic(const std::string& path, std::string_view content) {
  const std::string target = SaveTarget(path);
  fs::path dir = fs::path(target).parent_path();
  if (dir.empty()) dir = ".";
  std::string temp = (dir / ("." + fs::path(target).filename().string() + ".tmp-XXXXXX")).string();
  int fd = mkstemp(temp.data());  // created with mode 0600
  if (fd < 0) return Fail("open", temp, errno);
  base::Error err = WriteAll(fd, content, temp);
  if (err.ok() && fchmod(fd, 0600) != 0) err = Fail("chmod", temp, errno);
  if (err.ok() && fsync(fd) != 0) err = Fail("sync", temp, errno);
  if (close(fd) != 0 && err.ok()) err = Fail("close", temp, errno);
  if (err.ok() && rename(temp.c_str(), target.c_str()) != 0) err = Fail("rename", target, errno);
  if (!err.ok()) {
    unlink(temp.c_str());
    return err;
  }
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

base::Error DiskPersistor::Load(DataInterface& data) {
  const bool recreate = policy_ == BadFilePolicy::kRecreate;
  if (auto err = MakeDirs(fs::path(path_).parent_path().string()); !err.ok()) {
    if (!recreate || IsPermissionError(err)) return err;
    return Save(data);
  }
  auto bytes = ReadWhole(path_);
  if (!bytes) {
    const auto* file = bytes.error().As<FileError>();
    bool missing = file != nullptr && file->code() == ENOENT;
    if (missing || (recreate && !IsPermissionError(bytes.error()))) return Save(data);
    return bytes.error();
  }
  if (auto err = data.Unmarshal(*bytes); !err.ok()) {
    if (recreate) return Save(data);
    return base::Error::New("cannot decode " + path_ + ": " + err.message());
  }
  return {};
}

base::Error DiskPersistor::Save(const DataInterface& data) {
  auto bytes = data.Marshal();
  if (!bytes) return bytes.error();
  if (auto err = MakeDirs(fs::path(path_).parent_path().string()); !err.ok()) return err;
  return WriteFileAtomic(path_, *bytes);
}

}  // namespace sdk::configuration
