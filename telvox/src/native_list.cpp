/*
 * Copies integer lists across the core boundary, inwards with one insert per value and outwards
 * with the shared iterator walk.
 */
#include "telvox/src/native_list.h"

namespace telvox {

std::vector<int32_t> telvoxCorelistofIntFromFfi(telvox_handle list) {
    return walkNativeList<IntList>(list, [](int32_t value) { return value; });
}

telvox_handle telvoxCorelistofIntToFfi(const std::vector<int32_t>& values) {
    // Bound before the list is created, so a missing insert symbol throws while there is no handle
    // to leak.
    const auto insert = boundOnce<sym::telvox_telvox_coreListOf_Int_insert>();
    const telvox_handle list = boundOnce<sym::telvox_telvox_coreListOf_Int_create_handle>()();
    for (const int32_t value : values) insert(list, value);
    return list;
}

}  // namespace telvox
