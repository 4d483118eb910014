#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "telvox/native_symbols.h"
#include "telvox_core/abi.h"

// Values as they cross the native boundary: truth values, texts, the batches
// that release the handles one operation made or received, record readers and
// lists.

namespace telvox {

// Truth values cross as one byte: 1 or 0 towards the core, any non-zero byte
// from it is true.
inline uint8_t flagToFfi(bool value) {
    return value ? 1 : 0;
}

inline bool flagFromFfi(uint8_t value) {
    return value != 0;
}

// A new string handle holding the text (UTF-8); the caller releases it.
telvox_handle stringToFfi(std::string_view text);
// The text a string handle holds; the handle stays with its holder.
std::string stringFromFfi(telvox_handle string);
void stringReleaseFfiHandle(telvox_handle string);

// The native handles one operation made or received, released together when
// the batch goes, in the order they were added, whether the operation
// succeeded or threw.
class HandleBatch {
public:
    using Release = void (*)(telvox_handle);

    HandleBatch() = default;
    HandleBatch(const HandleBatch&) = delete;
    HandleBatch& operator=(const HandleBatch&) = delete;
    ~HandleBatch() {
        for (const auto& [handle, release] : handles_) release(handle);
    }

    telvox_handle add(telvox_handle handle, Release release) {
        handles_.emplace_back(handle, release);
        return handle;
    }

    // Binds the release first and only then obtains the handle, so that no
    // handle exists that the batch could not release.
    template <typename ReleaseSymbol, typename Obtain>
    telvox_handle take(Obtain obtain) {
        const Release release = boundOnce<ReleaseSymbol>();
        return add(obtain(), release);
    }

    telvox_handle text(std::string_view value) {
        return take<sym::telvox_std_string_release_handle>([value] { return stringToFfi(value); });
    }

private:
    std::vector<std::pair<telvox_handle, Release>> handles_;
};

// Reads a record handle the way every record is read: all getters first, in
// field order, keeping the handles they return (texts, nested records,
// lists) until the reader goes, which releases them in field order whether
// the conversion that follows succeeded or threw. The record handle itself
// stays with its holder.
class RecordReader {
public:
    explicit RecordReader(telvox_handle record) : record_(record) {}

    // A number, flag or enumeration number.
    template <typename Getter>
    auto value() {
        return boundOnce<Getter>()(record_);
    }

    // A text, nested record or list, as a handle released with `ReleaseSymbol`.
    template <typename Getter, typename ReleaseSymbol = sym::telvox_std_string_release_handle>
    telvox_handle handle() {
        const auto getter = boundOnce<Getter>();
        return held_.take<ReleaseSymbol>([&] { return getter(record_); });
    }

private:
    telvox_handle record_;
    HandleBatch held_;
};

// Walking the core's lists into app-side lists, and building the one kind of
// list that goes into the core (integers). A walk never releases the list it
// was given: whoever received the list handle releases it afterwards.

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
