/*
 * Converts texts and integer lists between app values and core handles, through symbols bound once
 * per thread.
 */
#include "telvox/native_values.h"

#include "telvox/native_symbols.h"

namespace telvox {

telvox_handle stringToFfi(std::string_view text) {
    // The core copies the text, so the zero-terminated buffer lives only for
    // the call.
    const std::string terminated(text);
    return boundOnce<sym::telvox_std_string_create_handle>()(terminated.c_str());
}

std::string stringFromFfi(telvox_handle string) {
    const char* text = boundOnce<sym::telvox_std_string_get_value>()(string);
    // Copied out, so the result stays usable after the handle is released; a null text reads as an
    // empty string.
    return text ? std::string(text) : std::string();
}

void stringReleaseFfiHandle(telvox_handle string) {
    boundOnce<sym::telvox_std_string_release_handle>()(string);
}

std::vector<int32_t> telvoxCorelistofIntFromFfi(telvox_handle list) {
    return walkNativeList<IntList>(list, [](int32_t value) { return value; });
}

telvox_handle telvoxCorelistofIntToFfi(const std::vector<int32_t>& values) {
    const auto insert = boundOnce<sym::telvox_telvox_coreListOf_Int_insert>();
    // Both symbols are bound before the list is created, so a missing one throws while there is no
    // handle to release.
    const telvox_handle list = boundOnce<sym::telvox_telvox_coreListOf_Int_create_handle>()();
    for (const int32_t value : values) insert(list, value);
    return list;
}

}  // namespace telvox
