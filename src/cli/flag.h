#pragma once
// Command options: the abstract option every command declares, and the two concrete kinds the
// parser understands (a boolean switch and a text option). Programs derive richer option types
// from the concrete ones and query them with dynamic_cast.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

/// One option of a command: its names, help text and whether it reads a value.
class Flag {
 public:
  virtual ~Flag() = default;

  /// The whole names text as declared, long name first ("catalog, c", "region,r").
  virtual std::string Names() const = 0;
  /// The help text shown in the OPTIONS section.
  virtual std::string Usage() const = 0;
  /// True when the option reads a value (text options); false for switches.
  virtual bool TakesValue() const = 0;
  /// Hidden options are accepted on the command line but left out of help and completion.
  virtual bool Hidden() const { return false; }
  /// A copy of the same dynamic type; derived types override it so copies keep their fields.
  virtual std::shared_ptr<Flag> Clone() const = 0;
  /// The OPTIONS-section line: "--catalog value, -c value" + "\t" + the help text.
  virtual std::string HelpLine() const;
};

/// The option list of a command.
using FlagList = std::vector<std::shared_ptr<const Flag>>;

/// A switch: present means true; "--name=false" style values are also accepted.
class BoolFlag : public Flag {
 public:
  BoolFlag() = default;
  /// A switch with the given names text and help text.
  BoolFlag(std::string names, std::string usage);
  ~BoolFlag() override = default;

  std::string Names() const override { return names; }
  std::string Usage() const override { return usage; }
  bool TakesValue() const override { return false; }
  bool Hidden() const override { return hidden; }
  std::shared_ptr<Flag> Clone() const override;

  /// Names text, long name first.
  std::string names;
  /// Help text.
  std::string usage;
  /// Left out of help and completion when true.
  bool hidden = false;
};

/// An option that reads a text value.
class StringFlag : public Flag {
 public:
  StringFlag() = default;
  /// A text option with the given names text, help text and value used when it is not given.
  StringFlag(std::string names, std::string usage, std::string default_value = {});
  ~StringFlag() override = default;

  std::string Names() const override { return names; }
  std::string Usage() const override { return usage; }
  bool TakesValue() const override { return true; }
  bool Hidden() const override { return hidden; }
  std::shared_ptr<Flag> Clone() const override;

  /// Names text, long name first.
  std::string names;
  /// Help text.
  std::string usage;
  /// The value reported when the option is not given on the command line.
  std::string default_value;
  /// Left out of help and completion when true.
  bool hidden = false;
};

/// Splits a names text at "," and trims blanks around each name; empty pieces are dropped.
std::vector<std::string> SplitNames(std::string_view names);

/// The long name of an option (its first name), or "" when it has none.
std::string LongName(const Flag& flag);

/// Reads a boolean value: 1, t, T, TRUE, true, True and 0, f, F, FALSE, false, False.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace cli
