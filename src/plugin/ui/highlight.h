#pragma once
// A command line quoted inside a message or help text: bright yellow and bold when colour is on.

#include <string>
#include <string_view>

namespace plugin::ui {

/// `command` highlighted (unchanged when colour is off).
std::string Highlight(std::string_view command);

}  // namespace plugin::ui
