#pragma once
// "{{.Name}}" placeholder filling shared by every translation function.

#include <string>
#include <string_view>

#include "sdk/i18n/i18n.h"

namespace sdk::i18n {

/// Replaces every "{{.Name}}" whose Name is in `data` by its value; other text is unchanged.
std::string FillTemplate(std::string_view text, const Data& data);

}  // namespace sdk::i18n
