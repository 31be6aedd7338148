#pragma once
// The update check: tells the user when the plug-in repository holds a newer version. The
// answer is cached for six hours in the plug-in's configuration; the lookup has a three-second
// limit and every failure is silent.

#include "base/clock.h"
#include "base/environment.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"
#include "sdk/version_type.h"

namespace plugin {

/// The latest published version (0.0.0 when unknown), from the cache or the repository. The
/// repository override and configuration overrides are read from `env`.
sdk::VersionType getLatestPluginVersion(sdk::plugin::PluginContext& context,
                                        const base::Environment& env, const base::Clock& clock,
                                        bool staging);

/// Says how to update when the latest version is newer than the running one.
void CheckPluginVersion(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui,
                        const base::Environment& env, const base::Clock& clock);

}  // namespace plugin
