#pragma once

#include <string>
#include <string_view>

#include "telvox_core/abi.h"

namespace telvox {

// A new string handle holding the text (UTF-8); the caller releases it.
telvox_handle stringToFfi(std::string_view text);
// The text a string handle holds; the handle stays with its holder.
std::string stringFromFfi(telvox_handle string);
void stringReleaseFfiHandle(telvox_handle string);

}  // namespace telvox
