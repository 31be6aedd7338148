#include "sdk/trace/logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/strings.h"
#include "sdk/i18n/i18n.h"
#include "sdk/terminal/format.h"
#include "sdk/trace/redact.h"

namespace sdk::trace {
namespace {

// The process-wide printer; replaced only while the plug-in starts.
struct Current {
  std::mutex mutex;
  std::shared_ptr<Printer> printer = std::make_shared<NullLogger>();
};

Current& CurrentSlot() {
  static Current* const current = new Current();
  return *current;
}

}  // namespace

LineLogger::LineLogger(std::ostream& out) : out_(&out) {}

LineLogger::LineLogger(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

LineLogger::~LineLogger() {
  if (fd_ >= 0 && !closed_) ::close(fd_);
}

void LineLogger::Print(std::string_view text) { Write(std::string(text)); }

void LineLogger::Println(std::string_view text) {
  std::string line(text);
  line += '\n';
  Write(std::move(line));
}

void LineLogger::VPrintf(const char* format, va_list args) {
  Write(terminal::VSprintf(format, args));
}

base::Error LineLogger::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ < 0) return base::Error();
  if (closed_) return base::Error::New("close " + path_ + ": file already closed");
  closed_ = true;
  if (::close(fd_) != 0) {
    return base::Error::New("close " + path_ + ": " + std::strerror(errno));
  }
  return base::Error();
}

void LineLogger::Write(std::string line) {
  // Addresses in trace lines keep their user name but never their password.
  line = RedactUrlPasswords(line);
  if (line.empty() || line.back() != '\n') line += '\n';
  std::lock_guard<std::mutex> lock(mutex_);
  if (out_ != nullptr) {
    out_->write(line.data(), static_cast<std::streamsize>(line.size()));
    out_->flush();
    return;
  }
  if (closed_) return;
  // Write errors are ignored: tracing never stops the program.
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

std::shared_ptr<Printer> NewLogger(std::string_view setting, std::ostream& err) {
  const std::string lowered = base::AsciiLower(setting);
  if (lowered.empty() || lowered == "false") return std::make_shared<NullLogger>();
  if (lowered == "true") return std::make_shared<LineLogger>(err);
  return NewFileLogger(std::string(setting), err);
}

std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path, std::ostream& err) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    const std::string reason = "open " + path + ": " + std::strerror(errno);
    auto logger = std::make_shared<LineLogger>(err);
    logger->Print(i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                          {{"Path", path}, {"Error", reason}}));
    return logger;
  }
  return std::make_shared<LineLogger>(fd, path);
}

Printer& Logger() { return *CurrentLogger(); }

std::shared_ptr<Printer> CurrentLogger() {
  Current& current = CurrentSlot();
  std::lock_guard<std::mutex> lock(current.mutex);
  return current.printer;
}

void SetLogger(std::shared_ptr<Printer> printer) {
  if (printer == nullptr) printer = std::make_shared<NullLogger>();
  Current& current = CurrentSlot();
  std::lock_guard<std::mutex> lock(current.mutex);
  current.printer = std::move(printer);
}

}  // namespace sdk::trace
