#pragma once
// The process environment behind one small interface, so that code reads variables through a
// seam that tests replace with a map instead of changing the process's own environment.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace base {

/// Environment variables by name.
class Environment {
 public:
  virtual ~Environment() = default;

  /// The value of `name`; nullopt when the variable is not set (an empty value is set).
  virtual std::optional<std::string> Lookup(std::string_view name) const = 0;
  /// Sets `name` to `value`; false when the environment refuses it.
  virtual bool Set(std::string_view name, std::string_view value) = 0;

  /// The value of `name`, "" when it is not set.
  std::string Get(std::string_view name) const { return Lookup(name).value_or(""); }
  /// The value of the first name whose value is not empty; "" when none is.
  std::string FirstNonEmpty(std::initializer_list<std::string_view> names) const;
};

/// The environment of this process (getenv/setenv).
Environment& ProcessEnvironment();

/// An environment held in a map: what tests hand to the code under test.
class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  /// An environment holding exactly `vars`.
  MapEnvironment(std::initializer_list<std::pair<const std::string, std::string>> vars)
      : vars_(vars) {}

  std::optional<std::string> Lookup(std::string_view name) const override;
  bool Set(std::string_view name, std::string_view value) override;
  /// Removes `name`.
  void Unset(std::string_view name);

 private:
  std::map<std::string, std::string, std::less<>> vars_;
};

}  // namespace base
