#pragma once

// Walking the core's lists into app-side lists, and building the one kind of
// list that goes into the core (integers). A walk never releases the list it
// was given: whoever received the list handle releases it afterwards.

#include <cstdint>
#include <vector>

#include "telvox/src/handle_batch.h"
#include "telvox/src/native_symbols.h"
#include "telvox_core/abi.h"

namespace telvox {

// The list symbols of one element type; a list of records also names its
// element's release symbol.
#define TELVOX_NATIVE_LIST_SYMBOLS(Tag)                                                   \
    using Iterator = ::telvox::sym::telvox_telvox_coreListOf_##Tag##_iterator;            \
    using IteratorIsValid = ::telvox::sym::telvox_telvox_coreListOf_##Tag##_iterator_is_valid; \
    using IteratorGet = ::telvox::sym::telvox_telvox_coreListOf_##Tag##_iterator_get;     \
    using IteratorIncrement = ::telvox::sym::telvox_telvox_coreListOf_##Tag##_iterator_increment; \
    using IteratorRelease = ::telvox::sym::telvox_telvox_coreListOf_##Tag##_iterator_release_handle; \
    using Release = ::telvox::sym::telvox_telvox_coreListOf_##Tag##_release_handle

#define TELVOX_NATIVE_RECORD_LIST(Record)                              \
    struct Record##List {                                              \
        TELVOX_NATIVE_LIST_SYMBOLS(pjproject_binds_##Record);          \
        using ElementRelease = ::telvox::sym::telvox_pjproject_binds_##Record##_release_handle; \
    }

struct IntList {
    TELVOX_NATIVE_LIST_SYMBOLS(Int);
};

// Walks a list in the core's order. `readElement` turns what iterator_get
// gives into an element; an element handle of a list of records is released
// right after it was read, whether the reading succeeded or not, and the
// iterator when the walk ends, on every path. A failed element fails the
// whole walk: no partial list is returned.
template <typename List, typename ReadElement>
auto walkNativeList(telvox_handle list, ReadElement readElement) {
    using Element = decltype(readElement(boundOnce<typename List::IteratorGet>()(nullptr)));
    std::vector<Element> elements;
    HandleBatch walk;
    const telvox_handle iterator =
        walk.take<typename List::IteratorRelease>([list] { return boundOnce<typename List::Iterator>()(list); });
    const auto isValid = boundOnce<typename List::IteratorIsValid>();
    const auto get = boundOnce<typename List::IteratorGet>();
    const auto increment = boundOnce<typename List::IteratorIncrement>();
    while (isValid(list, iterator) != 0) {
        if constexpr (requires { typename List::ElementRelease; }) {
            HandleBatch element;
            elements.push_back(readElement(element.take<typename List::ElementRelease>([&] { return get(iterator); })));
        } else {
            elements.push_back(readElement(get(iterator)));
        }
        increment(iterator);
    }
    return elements;
}

std::vector<int32_t> telvoxCorelistofIntFromFfi(telvox_handle list);
// A new integer list owned by the caller, who releases it right after the
// core call that takes it.
telvox_handle telvoxCorelistofIntToFfi(const std::vector<int32_t>& values);

}  // namespace telvox
