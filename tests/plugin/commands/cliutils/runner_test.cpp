/*
 * Checks the helpers that command actions use to read options, report usage errors, print JSON and
 * reach what the application carries. The fixture builds an application that writes to string
 * streams, and Run gives it one command whose action is the test's own body, so the helpers work
 * on a real cli::Context. The list tests compare output gathered piece by piece with WriteJSON of
 * the whole list.
 */
#include "plugin/commands/cliutils/runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "plugin/i18n/i18n.h"
#include "support/command_harness.h"

namespace plugin::commands::cliutils {
namespace {

// Runs a one-command application whose action calls `body`.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin::i18n::Init();
    // The levels are process-wide, so both are set again before each test.
    behavior::SetPluginBehavior(behavior::kBehavior01);
    behavior::SetBetaBehavior(behavior::kBehavior01);
    ui_ = std::make_shared<sdk::terminal::terminalUI>(in_, out_, err_);
    app_.name = "skyctl catalog";
    app_.out = &help_;
    SetUI(app_, ui_);
  }

  base::Error Run(std::vector<std::string> args, std::function<base::Error(cli::Context&)> body) {
    cli::Command c;
    c.name = "delete";
    c.flags = {std::make_shared<cli::StringFlag>("catalog, c", "Specify the catalog name or ID.")};
    c.action = std::move(body);
    // Replaces the command of an earlier Run, so a test can call Run repeatedly with different
    // bodies.
    app_.commands = {c};
    // Tests pass only what follows the command: {"mine"} becomes catalog delete mine.
    args.insert(args.begin(), {"catalog", "delete"});
    return app_.Run(args);
  }

  // ui_ is built on these streams and app_ points to help_, so the streams are declared first and
  // destroyed last.
  std::istringstream in_;
  std::ostringstream out_, err_, help_;
  std::shared_ptr<sdk::terminal::UI> ui_;
  cli::App app_;
};

TEST_F(RunnerTest, FlagOrArgFallsBackToThePositionalBelowBehaviour10) {
  std::string got;
  auto read = [&](cli::Context& ctx) -> base::Error {
    auto v = GetFlagOrArg(ctx, ctx.Args(), "catalog", "catalog name or ID", 0, "");
    if (!v) return v.error();
    got = *v;
    return {};
  };
  ASSERT_TRUE(Run({" my cat "}, read).ok());
  EXPECT_EQ(got, " my cat ");  // a positional argument keeps its blanks
  ASSERT_TRUE(Run({"--catalog", "  spaced  "}, read).ok());
  EXPECT_EQ(got, "spaced");  // an option value is trimmed

  // From here the level is 1.0, where a positional argument no longer stands in for the option.
  testutil::ScopedBetaBehavior beta(behavior::kBehavior10);
  base::Error err = Run({"mine"}, read);
  ASSERT_NE(err.As<UsageError>(), nullptr);
  EXPECT_EQ(err.message(), "Incorrect Usage. The --catalog is required: catalog name or ID.");
  // The usage operation shows the command's help after the run.
  help_.str("");
  // The action has already returned, yet the error can still print the help, which goes to
  // app_.out, here help_.
  EXPECT_TRUE(err.As<UsageError>()->Usage().ok());
  EXPECT_EQ(help_.str(),
            "NAME:\n"
            "   skyctl catalog delete\n"
            "\n"
            "USAGE:\n"
            "   skyctl catalog delete [command options] [arguments...]\n"
            "\n"
            "OPTIONS:\n"
            "   --catalog value, -c value  Specify the catalog name or ID.\n");
}

TEST_F(RunnerTest, EmptyOptionCountsAsAbsentAndDefaultsApply) {
  std::string got;
  ASSERT_TRUE(Run({"--catalog", ""}, [&](cli::Context& ctx) -> base::Error {
                // An empty argument list is passed in, so with the option empty only the default
                // is left.
                got = GetFlagOrArg(ctx, {}, "catalog", "d", 0, "fallback").value();
                auto missing = GetRequiredFlagString(ctx, "catalog", "d", std::nullopt);
                EXPECT_FALSE(missing.has_value());
                return {};
              }).ok());
  EXPECT_EQ(got, "fallback");
}

TEST_F(RunnerTest, JsonIsAskedForInAnyLetterCase) {
  for (const char* yes : {"json", "JSON", "JsOn"}) EXPECT_TRUE(IsJSON(yes)) << yes;
  for (const char* no : {"", "jso", "json ", "yaml"}) EXPECT_FALSE(IsJSON(no)) << no;
}

TEST_F(RunnerTest, WriteJSONIndentsFourBlanksWithoutLineEnd) {
  nlohmann::json v = {{"a", "<b>"}, {"n", 3}};
  ASSERT_TRUE(Run({}, [&](cli::Context&) {
                WriteJSON(*ui_, json::Object{v});
                return base::Error();
              }).ok());
  EXPECT_EQ(out_.str(), "{\n    \"a\": \"\\u003cb\\u003e\",\n    \"n\": 3\n}");
}

TEST_F(RunnerTest, JSONListOutputWritesWhatWriteJSONWritesForTheWholeList) {
  // Null, empty, short, and long enough to be kept in several pieces.
  std::vector<json::List<json::Object>> lists(4);
  // lists[0] stays null, while this one is empty but present. No element is added for either, so
  // Write learns the difference from its second argument.
  lists[1].SetPresent();
  lists[2].push_back(json::Object{{{"a", "<b>"}}});
  lists[2].push_back(json::Object{});
  // Each element lays out to 347 bytes plus the digits of n, about 10.55 million in all. That is
  // just above the 10485760 the last check asks for, so fewer or shorter elements would fail it.
  for (int i = 0; i < 30000; ++i) {
    lists[3].push_back(json::Object{{{"n", i}, {"text", std::string(300, 'x')}}});
  }
  for (const auto& list : lists) {
    std::ostringstream whole;
    sdk::terminal::terminalUI whole_ui(in_, whole, err_);
    WriteJSON(whole_ui, list);
    JSONListOutput<json::Object> pieces;
    for (const auto& element : list) pieces.Add(element);
    // Emptied before each list rather than after it, because the size check below the loop needs
    // the output of the last one.
    out_.str("");
    std::move(pieces).Write(*ui_, !list.IsNull());
    EXPECT_EQ(out_.str(), whole.str()) << list.size();
  }
  // Past the first piece and the first large one after it.
  EXPECT_GT(out_.str().size(), std::size_t{10} << 20);
}

TEST_F(RunnerTest, JSONListOutputTakesPartsWrittenApartInTheirPlace) {
  // The first element added, then stretches of every length written as parts, some with names
  // the elements before them did not have, between elements added one by one.
  json::List<json::Object> list;
  for (int i = 0; i < 3000; ++i) {
    nlohmann::json v = {{"n", i}, {"text", std::string(static_cast<std::size_t>(i % 40), 'x')}};
    if (i % 7 == 0) v["seventh"] = {{"deep", {1, "<"}}};
    list.push_back(json::Object{v});
  }
  std::ostringstream whole;
  sdk::terminal::terminalUI whole_ui(in_, whole, err_);
  WriteJSON(whole_ui, list);
  JSONListOutput<json::Object> out;
  // The same object under another type: joined parts and elements added to `out` end up in one
  // list, in the order of the calls.
  json::ListParts<json::Object>& parts = out;
  out.Add(list[0]);
  std::size_t i = 1;
  // The length grows by one each round, and one element follows alone after an even length. Part 1
  // takes element 1, part 2 takes 2 and 3, element 4 goes in alone, and part 3 takes 5 to 7.
  for (std::size_t length = 1; i < list.size(); ++length) {
    auto part = parts.NewPart();
    for (std::size_t k = 0; k < length && i < list.size(); ++k) {
      json::Object element = list[i++];
      parts.AddTo(*part, std::move(element));
    }
    // A part gets its place when it is joined, so this must come before the next single element is
    // added.
    parts.Join(std::move(part));
    if (i < list.size() && length % 2 == 0) out.Add(list[i++]);
  }
  std::move(out).Write(*ui_, true);
  EXPECT_EQ(out_.str(), whole.str());
}

TEST_F(RunnerTest, MissingMetadataIsFatalAndBehaviourCanBeOverridden) {
  // Removes what SetUI stored. The failure then leaves Run as an exception, not as a returned
  // error.
  app_.metadata.clear();
  EXPECT_THROW(Run({},
                   [](cli::Context& ctx) {
                     GetUI(ctx);
                     return base::Error();
                   }),
               base::FatalError);
  EXPECT_THROW(Run({},
                   [](cli::Context& ctx) {
                     GetPluginContext(ctx);
                     return base::Error();
                   }),
               base::FatalError);
  OverrideBehavior(app_, behavior::kBehavior20);
  Run({}, [](cli::Context& ctx) {
    // The level set on the application wins over the process-wide 0.1 from SetUp.
    EXPECT_EQ(GetBehavior(ctx), behavior::kBehavior20);
    // A validator that was not set is given as null, unlike the UI and the plugin context, whose
    // absence is fatal.
    EXPECT_EQ(GetEndpointValidator(ctx), nullptr);
    return base::Error();
  });
}

}  // namespace
}  // namespace plugin::commands::cliutils
