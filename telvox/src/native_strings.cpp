#include "telvox/src/native_strings.h"

#include "telvox/src/native_symbols.h"

namespace telvox {

telvox_handle stringToFfi(std::string_view text) {
    // The core copies the text, so the zero-terminated buffer lives only for
    // the call.
    const std::string terminated(text);
    return boundOnce<sym::telvox_std_string_create_handle>()(terminated.c_str());
}

std::string stringFromFfi(telvox_handle string) {
    const char* text = boundOnce<sym::telvox_std_string_get_value>()(string);
    return text ? std::string(text) : std::string();
}

void stringReleaseFfiHandle(telvox_handle string) {
    boundOnce<sym::telvox_std_string_release_handle>()(string);
}

}  // namespace telvox
