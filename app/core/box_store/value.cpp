/*
 * Supplies the kind names, null record handling and errors behind Value's constructors and typed
 * access.
 */
#include "app/core/box_store/value.h"

#include "app/core/box_store/store_error.h"

namespace store {

std::string Value::kindNameOf(std::size_t index) {
    // The order must follow the alternatives of Data, as index 8 gives "boolean list"; the
    // assertion below checks only the count.
    static constexpr const char* names[] = {
        "null",       "integer", "real", "boolean",        "text",      "byte list",   "integer list", "real list",
        "boolean list", "text list", "list", "map", "reference list", "date-time", "big integer", "record"};
    static_assert(std::size(names) == std::variant_size_v<Data>);
    return names[index];
}

std::string Value::kindName() const {
    if (auto* record = std::get_if<RecordPtr>(&data_)) return (*record)->typeName();
    return kindNameOf(data_.index());
}

Value::Data Value::recordData(RecordPtr record) {
    // The empty Data is the null kind, so kindName() can dereference a held record pointer without
    // a test.
    if (!record) return {};
    return record;
}

void Value::throwIntegerRange() {
    throw StoreError("Integers must fit in 64 bits.");
}

void Value::throwWrongKind(std::string_view expected) const {
    throw StoreError("Expected a " + std::string(expected) + " but found a " + kindName() + ".");
}

}  // namespace store
