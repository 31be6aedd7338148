#pragma once
// What every action of the `catalog offering` group shares: the common opening (no positional
// arguments), reading values, the two forms of a missing version locator, the version lookup
// and the state markers.

#include <string>
#include <string_view>

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"
#include "plugin/models/offering.h"
#include "plugin/resources/endpoint.h"

namespace plugin::commands::cmdoffering {

/// The common opening of every action, before any value is read: the action's service client,
/// or "Incorrect Usage." (which shows the command's help) when the command line holds a
/// positional argument.
base::Result<resources::KintraEndpoint> EndpointRefusingArguments(cli::Context& ctx,
                                                                  const Factory& f);

/// The flag's value without surrounding white space; else `default_text` when that is not
/// empty; else the required-flag usage error naming the flag and `description`.
base::Result<std::string> ReadValue(cli::Context& ctx, std::string_view name,
                                    std::string_view description,
                                    std::string_view default_text = "");

/// As ReadValue, but an absent flag reads as "".
std::string ReadOptionalValue(cli::Context& ctx, std::string_view name,
                              std::string_view description);

/// "true" when the boolean flag is given, else "false".
std::string ReadSwitch(cli::Context& ctx, std::string_view name);

/// The version locator, trimmed; an absent one is the required-flag usage error.
base::Result<std::string> ReadRequiredLocator(cli::Context& ctx);

/// The version locator, trimmed; an absent or empty one is ErrVersionLocatorRequired.
base::Result<std::string> ReadLocator(cli::Context& ctx);

/// The ID of the catalog that holds a version: the locator's text before its first "." (the
/// whole locator when it has none).
std::string CatalogIDOfLocator(std::string_view locator);

/// The offering that holds a looked-up version; the version is its first kind's first version.
class VersionLookup {
 public:
  explicit VersionLookup(models::Offering offering) : offering_(std::move(offering)) {}
  /// The offering (Label, ID, CatalogID).
  const models::Offering& offering() const { return offering_; }
  /// The offering's first kind.
  const models::Kind& kind() const { return offering_.Kinds.front(); }
  /// The addressed version.
  const models::Version& version() const { return kind().Versions.front(); }

 private:
  models::Offering offering_;
};

/// Asks the service for the version at `locator`. Its error is returned unchanged; a reply
/// without a kind, or whose first kind has no version, is an error naming the locator.
base::Result<VersionLookup> LookupVersion(resources::KintraEndpoint& endpoint,
                                          const std::string& locator);

/// The state a command requires of the addressed version, and its refusal otherwise.
struct StateGate {
  bool (*allowed)(const models::Version&);
  const base::Error& (*refusal)();
};

/// LookupVersion, then the gate: the refusal when the version is in another state.
base::Result<VersionLookup> LookupVersionIn(resources::KintraEndpoint& endpoint,
                                            const std::string& locator, const StateGate& gate);

/// A draft copy: the version number contains "-draft".
bool IsDraftCopy(const models::Version& version);
/// Published at some level: the current state contains "-published".
bool IsPublished(const models::Version& version);
/// Deprecated: the current state contains "deprecated".
bool IsDeprecated(const models::Version& version);

}  // namespace plugin::commands::cmdoffering
