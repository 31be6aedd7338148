#pragma once
// The plug-in's extended options: the parser's switch and text option plus the marks the usage
// generator reads (repeatable, required, alternative group, value placeholder).

#include <memory>
#include <string>

#include "cli/flag.h"

namespace plugin::commands::flag {

/// An option that may be given several times.
class Repeatable {
 public:
  virtual ~Repeatable() = default;
  virtual bool Repeated() const = 0;
};

/// An option shown as required in usage texts.
class Require {
 public:
  virtual ~Require() = default;
  virtual bool Required() const = 0;
};

/// An option that belongs to an alternative group ("" when it belongs to none).
class Grouped {
 public:
  virtual ~Grouped() = default;
  virtual std::string Group() const = 0;
};

/// An option whose value placeholder in usage texts is named explicitly ("" for the default).
class Targeted {
 public:
  virtual ~Targeted() = default;
  virtual std::string Target() const = 0;
};

/// A switch with the usage marks.
class BoolFlag : public cli::BoolFlag, public Repeatable, public flag::Require, public Grouped {
 public:
  BoolFlag() = default;
  explicit BoolFlag(const cli::BoolFlag& base) : cli::BoolFlag(base) {}

  bool Repeated() const override { return Repeat; }
  bool Required() const override { return Require; }
  std::string Group() const override { return GroupID; }
  std::shared_ptr<cli::Flag> Clone() const override { return std::make_shared<BoolFlag>(*this); }

  bool Repeat = false;
  bool Require = false;
  std::string GroupID;
};

/// A text option with the usage marks.
class StringFlag : public cli::StringFlag,
                   public Repeatable,
                   public flag::Require,
                   public Grouped,
                   public Targeted {
 public:
  StringFlag() = default;
  explicit StringFlag(const cli::StringFlag& base) : cli::StringFlag(base) {}

  bool Repeated() const override { return Repeat; }
  bool Required() const override { return Require; }
  std::string Group() const override { return GroupID; }
  std::string Target() const override { return TargetName; }
  std::shared_ptr<cli::Flag> Clone() const override { return std::make_shared<StringFlag>(*this); }

  bool Repeat = false;
  bool Require = false;
  std::string GroupID;
  std::string TargetName;
};

/// The required variant of a text option: a copy with `Require` set.
std::shared_ptr<const cli::Flag> RequiredVariant(const cli::StringFlag& base);

/// The marks of any option; an option without a mark counts as not repeatable, not required,
/// ungrouped and without target.
bool IsRepeated(const cli::Flag& f);
bool IsRequired(const cli::Flag& f);
std::string GroupOf(const cli::Flag& f);
std::string TargetOf(const cli::Flag& f);

}  // namespace plugin::commands::flag
