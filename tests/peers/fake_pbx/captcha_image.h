#pragma once

#include <string>

namespace peers::fake_pbx {

// A 200 x 75 grey PNG that shows `digits` (0-9 only) large enough to read, the
// size of the sign-in screen's captcha box.
std::string captchaPng(const std::string& digits);

}  // namespace peers::fake_pbx
