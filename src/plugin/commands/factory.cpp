#include "plugin/commands/factory.h"

#include "plugin/resources/endpoint.h"

namespace plugin::commands {
namespace {

// Hands the factory's clock, environment and transport to an endpoint.
resources::KintraEndpoint Equip(resources::KintraEndpoint e, const Factory& f) {
  e.clock = f.Clock;
  e.Env = &f.Env;
  if (f.Transport) e.http_client = f.Transport;
  return e;
}

}  // namespace

resources::KintraEndpoint Factory::Endpoint() const {
  return Equip(resources::GetKintraEndpointWithValidator(PluginContext, Env, nullptr), *this);
}

std::function<base::Error(cli::Context&)> Bind(const Factory& f, Action action) {
  return [&f, action](cli::Context& ctx) { return action(ctx, f); };
}

}  // namespace plugin::commands
