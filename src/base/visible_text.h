#pragma once
// Text from outside (names, descriptions, error texts a service sends) made safe to show on a
// terminal: control characters become visible escapes instead of driving the terminal.

#include <string>
#include <string_view>

namespace base {

/// `text` with every C0 control except tab and line feed, DEL and every C1 control written as a
/// visible escape ("\x1b", "\x0d", "\u009b"): every escape sequence is shown, colours included.
/// For text from outside before it is put next to the program's own colours.
std::string VisibleText(std::string_view text);

/// `text` made VisibleText in place; a text with nothing to change is left as it is, uncopied.
void MakeVisible(std::string& text);

/// As VisibleText, but the colour sequences the program's colour functions write stay, so that
/// a coloured message stays coloured: reset and bold ("ESC[0m", "ESC[m", "ESC[1m"), and a
/// foreground colour other than black, alone or with bold ("ESC[33m", "ESC[36;1m", "ESC[1;32m").
/// Every other sequence is shown: concealed text, black and background colours, cursor moves.
std::string VisibleTextKeepingColours(std::string_view text);

}  // namespace base
