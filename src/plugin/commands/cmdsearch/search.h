#pragma once
// `catalog search`: the public catalog's services, found by the global catalog search and shown
// as a table, JSON or a CSV file; or software offerings of the public catalog or of one private
// catalog, shown with their categories or as JSON.

#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"
#include "plugin/resources/query.h"

namespace plugin::commands::cmdsearch {

/// The extra columns `--col` may ask for, in the order they are shown.
inline constexpr const char* kExtraColumns[] = {"group", "provider", "tags"};

/// Runs the search.
base::Error commandSearch(cli::Context& ctx, const Factory& f);

/// The query: the term as first keyword (also when empty), then a "geo", "kind", "price" and
/// "tag" filter per comma-separated piece of each text (pieces as they are), then "active:true".
resources::Query buildQuery(const std::string& term, const std::string& regions,
                            const std::string& kinds, const std::string& prices,
                            const std::string& tags);

/// The extra columns --col names; a name outside kExtraColumns is an error.
base::Result<std::set<std::string>> getColumns(cli::Context& ctx);

/// The field paths --fields names, in order; none when it is empty.
std::vector<std::string> getFields(cli::Context& ctx);

}  // namespace plugin::commands::cmdsearch
