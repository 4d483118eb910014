// Native lists: integer lists both ways, lists of records from the core.

#include <string>

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/records/call_records.h"
#include "telvox_core/records/device_records.h"
#include "telvox_core/runtime/diagnostics.h"

using namespace telvox_core;

namespace {

// The iterator is built on the list's own items pointer, not on a copy of the elements, so
// integers inserted later are seen by iterators already made. An unknown list handle gives null.
template <typename Element>
telvox_handle listIterator(telvox_handle list, const char* operation) {
    const auto* found = handles().find<ListHandle<Element>>(list, operation);
    return found ? handles().make<ListIteratorHandle<Element>>(found->items) : nullptr;
}

// Needs both handles to be good and to match. Every failure answers 0, which a host loop reads as
// the end of the list.
template <typename Element>
int8_t listIteratorIsValid(telvox_handle list, telvox_handle iterator, const char* operation) {
    const auto* owner = handles().find<ListHandle<Element>>(list, operation);
    const auto* position = handles().find<ListIteratorHandle<Element>>(iterator, operation);
    if (!owner || !position) return 0;
    // Compares the pointers, not the contents: two separate lists that both hold 1, 2, 3 still
    // count as different lists.
    if (owner->items != position->items) {
        reportProblem(std::string(operation) + ": the iterator belongs to another list");
        return 0;
    }
    // With three elements, positions 0 to 2 are valid and 3 is the end. The size is read afresh on
    // each call, so an insert can make an iterator at the end valid again.
    return position->position < position->items->size() ? 1 : 0;
}

// The element under the iterator, or null (reported) past the end.
template <typename Element>
const Element* listIteratorCurrent(telvox_handle iterator, const char* operation) {
    const auto* position = handles().find<ListIteratorHandle<Element>>(iterator, operation);
    if (!position) return nullptr;
    // Guards the indexing below, which does no bounds check of its own; an empty list is caught
    // here at position 0.
    if (position->position >= position->items->size()) {
        reportProblem(std::string(operation) + ": the iterator is past the end");
        return nullptr;
    }
    // Points into the vector, so a later insert may move the storage and leave it dangling. The
    // callers use the element at once and don't keep the pointer.
    return &(*position->items)[position->position];
}

// Stops at the end instead of running past it: for two elements the position goes 0, 1, 2 and then
// stays at 2, so extra calls do no harm.
template <typename Element>
void listIteratorIncrement(telvox_handle iterator, const char* operation) {
    if (auto* position = handles().find<ListIteratorHandle<Element>>(iterator, operation)) {
        if (position->position < position->items->size()) ++position->position;
    }
}

}  // namespace

telvox_handle telvox_telvox_coreListOf_Int_create_handle() {
    return newList(std::vector<int32_t>{});
}

// Appends at the end. With an unknown handle the value is dropped, and the void result does not
// show it.
void telvox_telvox_coreListOf_Int_insert(telvox_handle list, int32_t value) {
    if (auto* found = handles().find<ListHandle<int32_t>>(list, __func__)) found->items->push_back(value);
}

telvox_handle telvox_telvox_coreListOf_Int_iterator(telvox_handle list) {
    return listIterator<int32_t>(list, __func__);
}

int8_t telvox_telvox_coreListOf_Int_iterator_is_valid(telvox_handle list, telvox_handle iterator) {
    return listIteratorIsValid<int32_t>(list, iterator, __func__);
}

// A 0 may be a stored value or the answer to a bad or finished iterator, so the host has to ask
// is_valid first.
int32_t telvox_telvox_coreListOf_Int_iterator_get(telvox_handle iterator) {
    const int32_t* current = listIteratorCurrent<int32_t>(iterator, __func__);
    return current ? *current : 0;
}

void telvox_telvox_coreListOf_Int_iterator_increment(telvox_handle iterator) {
    listIteratorIncrement<int32_t>(iterator, __func__);
}

// Lists and iterators are separate handles of different types; releasing one does not release the
// other, so the host has to release both.
void telvox_telvox_coreListOf_Int_iterator_release_handle(telvox_handle iterator) {
    handles().release<ListIteratorHandle<int32_t>>(iterator, __func__);
}

void telvox_telvox_coreListOf_Int_release_handle(telvox_handle list) {
    handles().release<ListHandle<int32_t>>(list, __func__);
}

// Stamps out the iteration functions for one record type; there is no create or insert because
// such lists come only from the core. Because __func__ sits inside each generated body, problems
// are reported under that function's own name. Each iterator_get makes a new record handle, which
// the host releases apart from the list and the iterator.
#define TELVOX_CORE_DEFINE_RECORD_LIST(unused, Record)                                                      \
    telvox_handle telvox_telvox_coreListOf_pjproject_binds_##Record##_iterator(telvox_handle list) {         \
        return listIterator<telvox_core::Record>(list, __func__);                                           \
    }                                                                                                       \
    int8_t telvox_telvox_coreListOf_pjproject_binds_##Record##_iterator_is_valid(telvox_handle list,         \
                                                                                 telvox_handle iterator) {  \
        return listIteratorIsValid<telvox_core::Record>(list, iterator, __func__);                          \
    }                                                                                                       \
    telvox_handle telvox_telvox_coreListOf_pjproject_binds_##Record##_iterator_get(telvox_handle iterator) { \
        const auto* current = listIteratorCurrent<telvox_core::Record>(iterator, __func__);                 \
        return current ? newRecord(*current) : nullptr;                                                     \
    }                                                                                                       \
    void telvox_telvox_coreListOf_pjproject_binds_##Record##_iterator_increment(telvox_handle iterator) {     \
        listIteratorIncrement<telvox_core::Record>(iterator, __func__);                                     \
    }                                                                                                       \
    void telvox_telvox_coreListOf_pjproject_binds_##Record##_iterator_release_handle(telvox_handle iterator) { \
        handles().release<ListIteratorHandle<telvox_core::Record>>(iterator, __func__);                     \
    }                                                                                                       \
    void telvox_telvox_coreListOf_pjproject_binds_##Record##_release_handle(telvox_handle list) {           \
        handles().release<ListHandle<telvox_core::Record>>(list, __func__);                                 \
    }

// Expanded outside the unnamed namespace so the functions can be exported; their C linkage comes
// from the earlier declarations in declarations.h.
TELVOX_CORE_RECORD_LISTS(TELVOX_CORE_DEFINE_RECORD_LIST, unused)
