/*
 * Gives quoted commands one common look by passing them to the kit's Colorize.
 */
#include "plugin/ui/highlight.h"

#include "sdk/terminal/color.h"

namespace plugin::ui {

std::string Highlight(std::string_view command) {
  using sdk::terminal::Attribute;
  return sdk::terminal::Colorize(command, {Attribute::kFgHiYellow, Attribute::kBold});
}

}  // namespace plugin::ui
