/*
 * Finds adapters by type number through a table, or by record type through a list in registration
 * order. The list owns the adapters; the table only points to them.
 */
#include "app/core/box_store/type_registry.h"

#include <string>
#include <typeindex>

#include "app/core/box_store/store_error.h"

namespace store {

void TypeRegistry::registerAdapter(std::shared_ptr<const TypeAdapter> adapter) {
    int typeId = adapter->typeId();
    if (typeId < 0 || typeId > value_type::maxAdapterTypeId) {
        throw StoreError("TypeId " + std::to_string(typeId) + " not allowed.");
    }
    // The range check above must come first, since typeId indexes the array.
    if (byTypeId_[typeId]) {
        throw StoreError("There is already a TypeAdapter for typeId " + std::to_string(typeId) + ".");
    }
    byTypeId_[typeId] = adapter.get();
    adapters_.push_back(std::move(adapter));
}

bool TypeRegistry::isRegistered(int typeId) const {
    return adapterForTypeId(typeId) != nullptr;
}

const TypeAdapter* TypeRegistry::adapterForTypeId(int typeId) const {
    if (typeId < 0 || typeId > value_type::maxAdapterTypeId) return nullptr;
    return byTypeId_[typeId];
}

const TypeAdapter* TypeRegistry::adapterFor(const Record& record) const {
    std::type_index type = typeid(record);
    // Exact matches go first: otherwise a base class adapter registered earlier would also take
    // records of a derived type that has its own adapter.
    for (const auto& adapter : adapters_) {
        if (adapter->recordType() == type) return adapter.get();
    }
    for (const auto& adapter : adapters_) {
        if (adapter->accepts(record)) return adapter.get();
    }
    return nullptr;
}

}  // namespace store
