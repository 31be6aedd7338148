/*
 * Stores header fields in a plain list and looks them up by canonical name with a linear scan.
 * Every public method that takes a name canonicalises it first, so callers may use any letter
 * case. Adding and setting both search before they append, which keeps each name in the list once
 * and preserves first-appearance order.
 */
#include "sdk/rest/header.h"

#include <algorithm>

namespace sdk::rest {
namespace {

// RFC 7230 token characters.
bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

std::string CanonicalHeaderKey(std::string_view name) {
  // One disallowed character, such as the blank in "my header", leaves the whole name as it is, so
  // such names match only in the same letter case.
  if (!std::all_of(name.begin(), name.end(), IsTokenChar)) return std::string(name);
  std::string out(name);
  bool upper = true;
  // A letter's case depends only on whether a hyphen came just before it: "x-REQUEST-id" becomes
  // "X-Request-Id".
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    upper = c == '-';
  }
  return out;
}

// The pointer goes into fields_, so it must not be used after a field is appended or erased.
Header::Field* Header::Find(const std::string& canonical) {
  for (Field& f : fields_) {
    if (f.name == canonical) return &f;
  }
  return nullptr;
}

const Header::Field* Header::Find(const std::string& canonical) const {
  for (const Field& f : fields_) {
    if (f.name == canonical) return &f;
  }
  return nullptr;
}

void Header::Add(std::string_view name, std::string value) {
  std::string key = CanonicalHeaderKey(name);
  if (Field* f = Find(key)) {
    f->values.push_back(std::move(value));
    return;
  }
  fields_.push_back(Field{std::move(key), {std::move(value)}});
}

void Header::Set(std::string_view name, std::string value) {
  std::string key = CanonicalHeaderKey(name);
  if (Field* f = Find(key)) {
    // Replacing the values in place keeps the header's position in the order.
    f->values.assign(1, std::move(value));
    return;
  }
  fields_.push_back(Field{std::move(key), {std::move(value)}});
}

std::string Header::Get(std::string_view name) const {
  const Field* f = Find(CanonicalHeaderKey(name));
  return f && !f->values.empty() ? f->values.front() : std::string();
}

std::vector<std::string> Header::Values(std::string_view name) const {
  const Field* f = Find(CanonicalHeaderKey(name));
  return f ? f->values : std::vector<std::string>();
}

bool Header::Has(std::string_view name) const {
  const Field* f = Find(CanonicalHeaderKey(name));
  return f && !f->values.empty();
}

void Header::Del(std::string_view name) {
  std::string key = CanonicalHeaderKey(name);
  std::erase_if(fields_, [&](const Field& f) { return f.name == key; });
}

}  // namespace sdk::rest
