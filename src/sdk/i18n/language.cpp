/*
 * Turns file names and locale texts into one tag form and answers questions about such tags.
 * NormalizeTag is the base: TagFromFileName and ParseTags send their results through it.
 * MatchingTags, IsMoreSpecific and PluralForm compare the characters as given, so their callers
 * pass tags that are already normalised.
 */
#include "sdk/i18n/language.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "base/strings.h"

namespace sdk::i18n {

std::string NormalizeTag(std::string_view tag) {
  std::string out(base::TrimSpace(tag));
  for (char& c : out) {
    c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string TagFromFileName(std::string_view file_name) {
  std::size_t slash = file_name.find_last_of("/\\");
  if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  // Everything after the first "." is the file's kind (".all.json"), not its language.
  return NormalizeTag(file_name.substr(0, file_name.find('.')));
}

std::vector<std::string> ParseTags(std::string_view text) {
  std::vector<std::string> tags;
  while (!text.empty()) {
    std::size_t comma = text.find(',');
    std::string_view piece = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    // "fr;q=0.8" carries a weight; "fr_FR.UTF-8@euro" an encoding and a modifier.
    piece = piece.substr(0, piece.find_first_of(";.@"));
    std::string tag = NormalizeTag(piece);
    if (!tag.empty()) tags.push_back(std::move(tag));
  }
  return tags;
}

std::vector<std::string> MatchingTags(std::string_view tag) {
  std::vector<std::string> tags;
  for (std::size_t dash = tag.find('-'); dash != std::string_view::npos;
       dash = tag.find('-', dash + 1)) {
    // A dash at the very start would give an empty broader tag, so it is passed over.
    if (dash > 0) tags.emplace_back(tag.substr(0, dash));
  }
  if (!tag.empty()) tags.emplace_back(tag);
  return tags;
}

bool IsMoreSpecific(std::string_view tag, std::string_view broader) {
  // The dash keeps "fra" from counting as a form of "fr", and the size test demands at least one
  // character after it, so "fr-" does not count either.
  return tag.size() > broader.size() + 1 && tag.starts_with(broader) && tag[broader.size()] == '-';
}

std::string PluralForm(std::string_view tag, const Data& data) {
  auto count = data.find("Count");
  if (count == data.end()) return "other";
  const std::string& text = count->second;
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text has to be a number: "3 files" and "1.5" stop early and count as no Count.
  if (ec != std::errc() || end != text.data() + text.size()) return "other";
  std::string_view language = tag.substr(0, tag.find('-'));
  if (language == "ja" || language == "ko" || language == "zh") return "other";
  // French and Portuguese count zero as singular ("0 fichier").
  if (language == "fr" || language == "pt") return n == 0 || n == 1 ? "one" : "other";
  return n == 1 ? "one" : "other";
}

}  // namespace sdk::i18n
