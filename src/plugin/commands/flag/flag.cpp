/*
 * Makes required copies of text options and reads the usage marks by dynamic_cast, so an option
 * that does not implement a mark's interface gives false or an empty string.
 */
#include "plugin/commands/flag/flag.h"

namespace plugin::commands::flag {

std::shared_ptr<const cli::Flag> RequiredVariant(const cli::StringFlag& base) {
  // Only the parser's part of `base` is copied; Repeat, GroupID and TargetName start at their
  // defaults.
  auto f = std::make_shared<StringFlag>(base);
  f->Require = true;
  return f;
}

bool IsRepeated(const cli::Flag& f) {
  auto* r = dynamic_cast<const Repeatable*>(&f);
  return r != nullptr && r->Repeated();
}

bool IsRequired(const cli::Flag& f) {
  auto* r = dynamic_cast<const flag::Require*>(&f);
  return r != nullptr && r->Required();
}

std::string GroupOf(const cli::Flag& f) {
  auto* g = dynamic_cast<const Grouped*>(&f);
  return g != nullptr ? g->Group() : std::string();
}

std::string TargetOf(const cli::Flag& f) {
  auto* t = dynamic_cast<const Targeted*>(&f);
  return t != nullptr ? t->Target() : std::string();
}

}  // namespace plugin::commands::flag
