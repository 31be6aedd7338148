/*
 * Scans C++ source text without a real parser. Tokenize() drops comments and character literals
 * and yields identifiers, unescaped strings and single punctuation characters with their lines.
 * MessageCalls() looks for a short token pattern in that list, and StringLiterals() collects the
 * strings; both join adjacent literals through the same helper. Placeholders() works directly on
 * message text instead of on tokens.
 */
#include "support/message_scan.h"

#include <cctype>

namespace testutil {
namespace {

struct Token {
  enum Kind { kIdentifier, kString, kPunctuation } kind;
  std::string text;
  int line;
};

bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

char Unescape(char c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case '0': return '\0';
    default: return c;  // \" \\ \' \?
  }
}

// The branches are tried in order: comments and raw strings must come before the general cases, or
// their quotes and letters would be taken for ordinary tokens.
std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> tokens;
  int line = 1;
  std::size_t i = 0;
  auto count_lines = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < s.size(); ++k) line += s[k] == '\n';
  };
  while (i < s.size()) {
    char c = s[i];
    if (s.substr(i, 2) == "//") {
      // The newline itself is left in place, so the general branch below counts it.
      i = s.find('\n', i);
      if (i == std::string_view::npos) break;
      continue;
    }
    if (s.substr(i, 2) == "/*") {
      std::size_t end = s.find("*/", i + 2);
      end = end == std::string_view::npos ? s.size() : end + 2;
      count_lines(i, end);
      i = end;
      continue;
    }
    if (c == 'R' && s.substr(i + 1, 1) == "\"" && (i == 0 || !IsIdentifierChar(s[i - 1]))) {
      std::size_t open = s.find('(', i + 2);
      if (open == std::string_view::npos) break;
      // A raw string ends at its own delimiter, not at the first quote: R"x(a"b)x" is closed by
      // )x" and gives a"b. Its text is taken without unescaping.
      std::string close = ")" + std::string(s.substr(i + 2, open - i - 2)) + "\"";
      std::size_t end = s.find(close, open + 1);
      if (end == std::string_view::npos) break;
      tokens.push_back({Token::kString, std::string(s.substr(open + 1, end - open - 1)), line});
      count_lines(i, end);
      i = end + close.size();
      continue;
    }
    if (c == '"' || c == '\'') {
      std::string text;
      int start_line = line;
      std::size_t k = i + 1;
      while (k < s.size() && s[k] != c && s[k] != '\n') {
        if (s[k] == '\\' && k + 1 < s.size()) {
          text += Unescape(s[k + 1]);
          k += 2;
        } else {
          text += s[k++];
        }
      }
      // Character literals are consumed but give no token; reading them at all keeps '"' from
      // opening a string.
      if (c == '"') tokens.push_back({Token::kString, std::move(text), start_line});
      i = k + 1;
      continue;
    }
    if (c == '\n') ++line;
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++i;
      continue;
    }
    // Digits pass this test too, so a number becomes an identifier token.
    if (IsIdentifierChar(c)) {
      std::size_t k = i;
      while (k < s.size() && IsIdentifierChar(s[k])) ++k;
      tokens.push_back({Token::kIdentifier, std::string(s.substr(i, k - i)), line});
      i = k;
      continue;
    }
    // Each punctuation character is its own token, so "::" gives two. In i18n::T( the name T still
    // stands right before the parenthesis, which is how qualified calls match.
    tokens.push_back({Token::kPunctuation, std::string(1, c), line});
    ++i;
  }
  return tokens;
}

// Joins the adjacent string literals that start at `i`; moves `i` past them.
std::string JoinLiterals(const std::vector<Token>& tokens, std::size_t& i) {
  std::string text;
  while (i < tokens.size() && tokens[i].kind == Token::kString) text += tokens[i++].text;
  return text;
}

}  // namespace

std::vector<MessageCall> MessageCalls(std::string_view source,
                                      const std::set<std::string, std::less<>>& functions) {
  std::vector<Token> tokens = Tokenize(source);
  std::vector<MessageCall> calls;
  // Three tokens are needed for a match: name, parenthesis, string. T("a" "b", x) gives "ab",
  // while T("a" + b) is left out because "+" follows the literal. The index moves on by one token
  // even after a match, so calls nested in later arguments are found as well.
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    if (tokens[i].kind != Token::kIdentifier || !functions.contains(tokens[i].text)) continue;
    if (tokens[i + 1].text != "(" || tokens[i + 2].kind != Token::kString) continue;
    std::size_t k = i + 2;
    int line = tokens[k].line;
    std::string id = JoinLiterals(tokens, k);
    // A literal that is only the start of an expression ("a" + b) is not an identifier.
    if (k < tokens.size() && (tokens[k].text == "," || tokens[k].text == ")")) {
      calls.push_back({std::move(id), line});
    }
  }
  return calls;
}

std::vector<std::string> StringLiterals(std::string_view source) {
  std::vector<Token> tokens = Tokenize(source);
  std::vector<std::string> literals;
  // No increment in the loop header: JoinLiterals() already moves `i` past the strings it joins.
  for (std::size_t i = 0; i < tokens.size();) {
    if (tokens[i].kind == Token::kString) {
      literals.push_back(JoinLiterals(tokens, i));
    } else {
      ++i;
    }
  }
  return literals;
}

std::set<std::string> Placeholders(std::string_view text) {
  std::set<std::string> names;
  // In "{{.Name}}" the opening is at 0 and the closing at 7, so 4 characters from offset 3 are
  // taken. Repeated names collapse in the set, and an opening without a closing ends the search.
  for (std::size_t open = text.find("{{."); open != std::string_view::npos;
       open = text.find("{{.", open + 3)) {
    std::size_t close = text.find("}}", open + 3);
    if (close == std::string_view::npos) break;
    names.emplace(text.substr(open + 3, close - open - 3));
  }
  return names;
}

}  // namespace testutil
