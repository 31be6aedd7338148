/*
 * Fills placeholders in one pass from left to right, copying the text between them. Inserted
 * values are not scanned again, so a value holding "{{.X}}" appears as it is.
 */
#include "sdk/i18n/template.h"

namespace sdk::i18n {

std::string FillTemplate(std::string_view text, const Data& data) {
  if (data.empty() || text.find("{{") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t open = text.find("{{", i);
    if (open == std::string_view::npos) break;
    std::size_t close = text.find("}}", open + 2);
    // An opening without a closing ends the loop, and the rest is copied unchanged below.
    if (close == std::string_view::npos) break;
    std::string_view inner = text.substr(open + 2, close - open - 2);
    while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
    while (!inner.empty() && inner.back() == ' ') inner.remove_suffix(1);
    out.append(text.substr(i, open - i));
    auto it =
        inner.size() > 1 && inner[0] == '.' ? data.find(std::string(inner.substr(1))) : data.end();
    if (it != data.end()) {
      out.append(it->second);
    } else {
      out.append(text.substr(open, close + 2 - open));
    }
    i = close + 2;
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace sdk::i18n
