#pragma once

#include <string>
#include <string_view>

#include <linphone/types.h>

namespace telvox::engine {

// The address as liblinphone writes it; "" for none.
std::string addressText(const LinphoneAddress* address);

bool startsWithNoCase(std::string_view text, std::string_view prefix);

// Without leading and trailing spaces, tabs and carriage returns.
std::string_view trimBlanks(std::string_view text);

}  // namespace telvox::engine
