/*
 * Builds an error from the context's full command name; the factory is part of the signature but
 * unused.
 */
#include "plugin/commands/registration/pending.h"

namespace plugin::commands::registration {

base::Error NotYetAvailable(cli::Context& ctx, const Factory& /*f*/) {
  return base::Error::New("'" + ctx.FullName() +
                          "' is not available in this version of the plug-in yet");
}

}  // namespace plugin::commands::registration
