/*
 * Supplies the steps the offering commands are built from: refusing stray arguments, reading
 * flags, looking up a version and testing its state. Flag reading goes through ReadValue, and the
 * other readers differ in how they treat a missing or empty value. LookupVersion checks the
 * reply's shape before wrapping it, and LookupVersionIn adds a state test supplied by the caller.
 */
#include "plugin/commands/cmdoffering/common.h"

#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "sdk/terminal/color.h"

namespace plugin::commands::cmdoffering {

base::Result<resources::KintraEndpoint> EndpointRefusingArguments(cli::Context& ctx,
                                                                  const Factory& f) {
  resources::KintraEndpoint endpoint = f.Endpoint();
  if (!ctx.Args().empty()) return base::Fail(cliutils::IncorrectUsageError(ctx, ""));
  return endpoint;
}

base::Result<std::string> ReadValue(cli::Context& ctx, std::string_view name,
                                    std::string_view description, std::string_view default_text) {
  // Actions call EndpointRefusingArguments first, so Args() is empty by now and the value comes
  // from the flag or the default.
  return cliutils::GetFlagOrArg(ctx, ctx.Args(), name, description, 0, default_text);
}

std::string ReadOptionalValue(cli::Context& ctx, std::string_view name,
                              std::string_view description) {
  // The error is dropped, so a caller cannot tell a missing flag from one given as empty.
  return ReadValue(ctx, name, description).value_or("");
}

std::string ReadSwitch(cli::Context& ctx, std::string_view name) {
  return ctx.Bool(name) ? "true" : "false";
}

base::Result<std::string> ReadRequiredLocator(cli::Context& ctx) {
  return ReadValue(ctx, "version-locator", flag::Flags().Desc.VersionLocator);
}

base::Result<std::string> ReadLocator(cli::Context& ctx) {
  std::string locator =
      ReadOptionalValue(ctx, "version-locator", flag::Flags().Desc.VersionLocator);
  if (locator.empty()) return base::Fail(errors::ErrVersionLocatorRequired());
  return locator;
}

std::string CatalogIDOfLocator(std::string_view locator) {
  // Without a dot, find returns npos and substr takes the whole text: "abc.123" gives "abc", and
  // "abc" stays "abc".
  return std::string(locator.substr(0, locator.find('.')));
}

base::Result<VersionLookup> LookupVersion(resources::KintraEndpoint& endpoint,
                                          const std::string& locator) {
  auto offering = endpoint.GetVersion(locator);
  if (!offering) return base::Fail(offering.error());
  // VersionLookup calls front() on both lists without checking, so this test is what makes its
  // accessors valid. The kinds must be tested first, because the second half reads the first kind.
  if (offering->Kinds.empty() || offering->Kinds.front().Versions.empty()) {
    return base::Fail(i18n::T(
        "The service answered without the version {{.Locator}}: its offering has no versions.",
        {{"Locator", sdk::terminal::EntityNameColor(locator)}}));
  }
  return VersionLookup(std::move(*offering));
}

base::Result<VersionLookup> LookupVersionIn(resources::KintraEndpoint& endpoint,
                                            const std::string& locator, const StateGate& gate) {
  auto found = LookupVersion(endpoint, locator);
  // A failed lookup skips the gate and keeps its own error, since there is no version to test.
  if (found && !gate.allowed(found->version())) return base::Fail(gate.refusal());
  return found;
}

bool IsDraftCopy(const models::Version& version) {
  // Matches anywhere in the number, so "1.2.0-draft" and "1.2.0-draft2" both count.
  return version.Version.find("-draft") != std::string::npos;
}

bool IsPublished(const models::Version& version) {
  // The hyphen matters: "account-published" matches, but a bare "published" does not.
  return version.State.Current.find("-published") != std::string::npos;
}

bool IsDeprecated(const models::Version& version) {
  return version.State.Current.find("deprecated") != std::string::npos;
}

}  // namespace plugin::commands::cmdoffering
