#pragma once
// Text from outside (names, descriptions, error texts a service sends) made safe to show on a
// terminal: control characters become visible escapes instead of driving the terminal.

#include <string>
#include <string_view>

namespace base {

/// `text` with every C0 control except tab and line feed, DEL and every C1 control written as a
/// visible escape ("\x1b", "\x0d", "\u009b"). The short colour sequences the colour functions
/// write ("ESC[1;32m", "ESC[0m") are kept, so coloured messages and cells stay coloured; any
/// other escape sequence (cursor moves, erasing, window titles) is made visible.
std::string VisibleText(std::string_view text);

/// `text` made VisibleText in place; a text with nothing to change is left as it is, uncopied.
void MakeVisible(std::string& text);

}  // namespace base
