/*
 * MakeApp builds an App whose leaf commands come from Leaf and whose options come from Text and
 * Switch. Running a leaf copies what its Context holds into the one Call that all leaves share,
 * where a test can inspect it afterwards. The app and its actions hold plain pointers to the
 * stream and the Call, so both must outlive the app and its copies.
 */
#pragma once
// A small command tree shared by the cli tests: a few leaves with options, a group, hidden
// entries and categories, with actions that record what they were given.

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/app.h"
#include "cli/flag.h"

namespace cli::testing {

/// What the last action saw.
struct Call {
  std::string full_name;
  std::vector<std::string> args;
  std::map<std::string, std::string> values;  // every declared option, by long name
  // Adds up runs of all leaves sharing this Call; the action does not reset it, so zero means that
  // none ran.
  int count = 0;
};

// Takes the names as one comma-separated text, long name first, as in "catalog, c". The flag is
// const once returned, so a test that needs a hidden one has to build it directly.
inline std::shared_ptr<const Flag> Text(std::string names, std::string usage) {
  return std::make_shared<StringFlag>(std::move(names), std::move(usage));
}

inline std::shared_ptr<const Flag> Switch(std::string names, std::string usage) {
  return std::make_shared<BoolFlag>(std::move(names), std::move(usage));
}

inline Command Leaf(std::string name, std::string usage, std::string description,
                    std::string category, FlagList flags, Call* call) {
  Command command;
  command.name = std::move(name);
  command.usage = std::move(usage);
  command.description = std::move(description);
  command.category = std::move(category);
  command.flags = std::move(flags);
  command.action = [call](Context& ctx) {
    call->full_name = ctx.FullName();
    call->args = ctx.Args();
    // Drops the options of the previous run, which would otherwise remain beside the new ones.
    call->values.clear();
    for (const std::string& name : ctx.FlagNames()) {
      // An option that is not set gets no entry, which keeps it distinct from one set to an empty
      // text.
      if (ctx.IsSet(name)) call->values[name] = ctx.String(name);
    }
    ++call->count;
    return base::Error();
  };
  return command;
}

/// skyctl catalog { search, create, get, offerings, offering { list, get, secret }, old }.
inline App MakeApp(std::ostringstream& out, Call* call) {
  App app;
  app.name = "skyctl catalog";
  app.description = "Manage Orvane Cloud Catalogs.";
  // Output and errors share one stream, so a stray error message would show up in an exact
  // comparison of the output.
  app.out = &out;
  app.err = &out;
  app.enable_completion = true;

  app.commands.push_back(Leaf("search", "skyctl catalog search <QUERY>", "search offerings", "",
                              {Text("region,r", "Regions."), Switch("global", "Global scope.")},
                              call));
  app.commands.push_back(Leaf("create", "skyctl catalog create --name NAME",
                              "Create a new catalog.", "Zendel Commands",
                              {Text("name, n", "Set the name.")}, call));
  FlagList get_flags = {Text("catalog, c", "Specify the catalog name or ID."),
                        Text("output", "Optional: output format."),
                        Switch("public", "Optional: public catalog.")};
  // Made without Text, whose result is const, because hidden has to be set afterwards.
  auto secret = std::make_shared<StringFlag>("secret", "Not shown.");
  secret->hidden = true;
  get_flags.push_back(secret);
  app.commands.push_back(Leaf("get", "skyctl catalog get [--catalog CATALOG]",
                              "Get catalog details", "Zendel Commands", get_flags, call));
  app.commands.push_back(Leaf("offerings", "skyctl catalog offerings --catalog CATALOG",
                              "List offerings", "Information Category",
                              {Text("catalog, c", "Specify the catalog name or ID.")}, call));

  // Has no usage text and no action of its own, so its help must fall back on the description.
  Command offering;
  offering.name = "offering";
  offering.aliases = {"o"};
  offering.description = "View and Modify offering.";
  offering.category = "Offering Management Commands";
  offering.subcommands.push_back(
      Leaf("list", "skyctl catalog offering list --catalog CATALOG", "List offerings",
           "Information Category", {Text("catalog, c", "Specify the catalog name or ID.")}, call));
  // Shares its name with the top-level get; the recorded full name tells the two apart.
  offering.subcommands.push_back(Leaf("get", "", "Get an offering.", "", {}, call));
  Command hidden_sub = Leaf("secret", "", "Hidden.", "", {}, call);
  // Must be set before push_back, which copies the command: a later change would not reach the
  // copy in the list. The same goes for filling offering before it is added.
  hidden_sub.hidden = true;
  offering.subcommands.push_back(hidden_sub);
  app.commands.push_back(offering);

  Command old = Leaf("old", "", "Old.", "", {}, call);
  old.hidden = true;
  app.commands.push_back(old);
  return app;
}

}  // namespace cli::testing
