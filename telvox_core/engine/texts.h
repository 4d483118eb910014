#pragma once

#include <string>
#include <string_view>

#include <linphone/types.h>

namespace telvox_core::engine {

// The address as liblinphone writes it; "" for none.
std::string addressText(const LinphoneAddress* address);

// A destination as the app hands it over ("pbx.example", "102@pbx.example")
// as a SIP URI: the "sip:" scheme added unless it has one ("sip:", "sips:").
// The app makes the address (its user part checked); the core only completes it.
std::string sipUri(std::string_view destination);

// Without leading and trailing spaces, tabs and carriage returns.
std::string_view trimBlanks(std::string_view text);

}  // namespace telvox_core::engine
