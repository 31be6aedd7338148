#include "plugin/commands/cmdlist/list.h"

#include <sched.h>

#include "plugin/commands/cliutils/runner.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/endpoint.h"
#include "plugin/utils/printers.h"

namespace plugin::commands::cmdlist {

using plugin::i18n::T;

namespace {

// Whether a long list pays for reading on a helper thread: the reply is received on a thread of
// its own already, so that takes a third processor (with two, the threads only contend).
bool HelperPays() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  return sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) >= 3;
}

}  // namespace

// The catalogs are shown as they arrive; a long list is never held whole.
base::Error commandList(cli::Context& ctx, const Factory& f) {
  auto endpoint = f.Endpoint();

  if (cliutils::IsJSON(ctx.String("output"))) {
    cliutils::JSONListOutput<models::Catalog> out;
    auto listed = endpoint.EachCatalog([&](models::Catalog&& c) { out.Add(c); }, nullptr,
                                       HelperPays() ? &out : nullptr);
    if (!listed) return listed.error();
    std::move(out).Write(f.UI, *listed);
    return {};
  }
  auto table = f.UI.Table({T("Name"), T("ID"), T("Description"), T("Last Updated")});
  utils::CatalogRows rows(*table);
  auto listed = endpoint.EachCatalog([&](models::Catalog&& c) { rows.Add(std::move(c)); },
                                     &utils::CatalogRows::Members());
  if (!listed) return listed.error();
  rows.Finish();
  table->Print();
  f.UI.Ok();
  return {};
}

}  // namespace plugin::commands::cmdlist
