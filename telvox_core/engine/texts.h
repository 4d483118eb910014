#pragma once

#include <string>
#include <string_view>

#include <linphone/types.h>

namespace telvox_core::engine {

// The address as liblinphone writes it; "" for none.
std::string addressText(const LinphoneAddress* address);

// Without leading and trailing spaces, tabs and carriage returns.
std::string_view trimBlanks(std::string_view text);

}  // namespace telvox_core::engine
