#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/core/box_store/type_adapter.h"
#include "app/core/box_store/value_type.h"

namespace store {

// The record adapters of a store, by type number and in registration order.
class TypeRegistry {
public:
    // Refuses a type number outside 0 to 223 and a second adapter for a
    // number, with the store's own messages.
    void registerAdapter(std::shared_ptr<const TypeAdapter> adapter);

    bool isRegistered(int typeId) const;
    const TypeAdapter* adapterForTypeId(int typeId) const;
    // The adapter registered for exactly the record's type, else the first
    // registered one that accepts it; nullptr when none does.
    const TypeAdapter* adapterFor(const Record& record) const;

private:
    std::vector<std::shared_ptr<const TypeAdapter>> adapters_;
    std::array<const TypeAdapter*, value_type::maxAdapterTypeId + 1> byTypeId_{};
};

}  // namespace store
