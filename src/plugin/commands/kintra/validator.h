#pragma once
// Recognises the global catalog-management deployments and checks that a deployment answers.

#include <memory>
#include <string>

#include "base/error.h"

namespace plugin::commands::kintra {

/// Knows the fixed catalog-management deployments.
class EndpointValidator {
 public:
  virtual ~EndpointValidator() = default;
  /// True when `address` is, letter for letter, one of the global deployments.
  virtual bool IsGlobal(const std::string& address) const = 0;
  /// Fetches "<address>/<path>/build" and traces the answer.
  virtual base::Error Validate(const std::string& address, const std::string& path) const = 0;
};

/// The validator of the production, test and development deployments.
std::unique_ptr<EndpointValidator> NewEndpointValidator();

/// The package's default validator.
const EndpointValidator& DefaultValidator();

}  // namespace plugin::commands::kintra
