#pragma once
// Errors as values: an empty Error means success. Error values made once (the error catalogue)
// can be compared by identity; typed errors carry a detail object that callers may inspect.

#include <expected>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace base {

/// The payload of a failed Error. Subclass it for errors that carry more than a message.
class ErrorDetail {
 public:
  virtual ~ErrorDetail() = default;
  /// The error's text as the user sees it.
  virtual std::string Message() const = 0;
};

/// Success (empty) or a failure with a message and an optional typed detail.
class Error {
 public:
  /// Success.
  Error() = default;

  /// A failure whose text is `message`.
  static Error New(std::string message);
  /// A failure whose text is `prefix` followed by the text of `cause`, which it keeps, so that
  /// FindDetail still sees the typed detail under the added words.
  static Error Wrap(std::string prefix, Error cause);
  /// A failure carrying a typed detail.
  static Error From(std::shared_ptr<const ErrorDetail> detail) { return Error(std::move(detail)); }
  template <class D, class... Args>
  static Error Make(Args&&... args) {
    return Error(std::make_shared<const D>(std::forward<Args>(args)...));
  }

  bool ok() const { return detail_ == nullptr; }
  /// The error text; empty for success.
  std::string message() const { return detail_ ? detail_->Message() : std::string(); }
  /// True when both are the very same error value (not merely the same text).
  bool Is(const Error& other) const { return detail_ != nullptr && detail_ == other.detail_; }
  /// The typed detail when it is a D, else null.
  template <class D>
  const D* As() const {
    return dynamic_cast<const D*>(detail_.get());
  }

 private:
  explicit Error(std::shared_ptr<const ErrorDetail> d) : detail_(std::move(d)) {}
  std::shared_ptr<const ErrorDetail> detail_;
};

/// The detail of `err` as a D, or of the error it wraps (Error::Wrap), nearest first; else null.
template <class D>
const D* FindDetail(const Error& err);

/// A value or an error.
template <class T>
using Result = std::expected<T, Error>;

/// Shorthand for returning an error from a function that returns Result<T>.
inline std::unexpected<Error> Fail(Error e) { return std::unexpected<Error>(std::move(e)); }
inline std::unexpected<Error> Fail(std::string message) {
  return std::unexpected<Error>(Error::New(std::move(message)));
}

/// The detail of an Error::Wrap failure.
class WrappedError : public ErrorDetail {
 public:
  WrappedError(std::string prefix, Error cause)
      : prefix_(std::move(prefix)), cause_(std::move(cause)) {}
  std::string Message() const override { return prefix_ + cause_.message(); }
  const Error& Cause() const { return cause_; }

 private:
  std::string prefix_;
  Error cause_;
};

template <class D>
const D* FindDetail(const Error& err) {
  for (const Error* e = &err;;) {
    if (const D* found = e->As<D>()) return found;
    const WrappedError* wrapped = e->As<WrappedError>();
    if (wrapped == nullptr) return nullptr;
    e = &wrapped->Cause();
  }
}

/// An unrecoverable stop (a programming error or an unusable environment). Thrown, and caught
/// only by the outermost handler of a run, which turns it into the process's exit status.
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace base
