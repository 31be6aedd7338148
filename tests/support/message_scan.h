#pragma once
// Reads C++ sources the way a translator's tool would: the message identifiers passed to the
// translation functions, and every string literal. Enough of C++ for this code base: comments,
// escapes, raw strings, adjacent literals joined.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace testutil {

/// A literal identifier passed to a message function, and the line it starts on.
struct MessageCall {
  std::string id;
  int line = 0;
};

/// The calls `name(` whose first argument is a string literal (adjacent literals joined), for
/// every `name` in `functions`, also when qualified (`i18n::T(`).
std::vector<MessageCall> MessageCalls(std::string_view source,
                                      const std::set<std::string, std::less<>>& functions);

/// Every string literal of the source, adjacent literals joined.
std::vector<std::string> StringLiterals(std::string_view source);

/// The placeholders ("{{.Name}}" gives "Name") of a message text.
std::set<std::string> Placeholders(std::string_view text);

}  // namespace testutil
