#pragma once

#include <string>
#include <string_view>

namespace peers::fake_pbx {

// Standard alphabet with padding (data URLs, recordings in JSON).
std::string base64(std::string_view bytes);
// URL alphabet without padding (the three parts of a JWT).
std::string base64Url(std::string_view bytes);

}  // namespace peers::fake_pbx
