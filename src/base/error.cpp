/*
 * Makes failures that hold plain text, or a prefix over a cause kept whole.
 */
#include "base/error.h"

namespace base {
namespace {

class MessageError : public ErrorDetail {
 public:
  explicit MessageError(std::string m) : message_(std::move(m)) {}
  std::string Message() const override { return message_; }

 private:
  std::string message_;
};

}  // namespace

Error Error::New(std::string message) {
  // A new detail each call: equal texts from two calls still differ under Is.
  return Error(std::make_shared<const MessageError>(std::move(message)));
}

Error Error::Wrap(std::string prefix, Error cause) {
  return Make<WrappedError>(std::move(prefix), std::move(cause));
}

}  // namespace base
