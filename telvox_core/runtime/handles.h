#pragma once

// What a handle points to. Every handle the core gives out is one of these,
// owned by the HandleTable until its release.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "telvox_core/runtime/object_ref.h"
#include "telvox_core/runtime/receiver.h"

namespace telvox_core {

class Handle {
public:
    virtual ~Handle() = default;
    // The class or record name, as in the release symbol that frees it.
    virtual std::string typeName() const = 0;
};

struct StringHandle final : Handle {
    explicit StringHandle(std::string value) : value(std::move(value)) {}
    std::string typeName() const override { return "std_string"; }
    std::string value;
};

struct NullableIntHandle final : Handle {
    explicit NullableIntHandle(int32_t value) : value(value) {}
    std::string typeName() const override { return "Int"; }
    int32_t value;
};

template <typename Record>
struct RecordHandle final : Handle {
    explicit RecordHandle(Record value) : value(std::move(value)) {}
    std::string typeName() const override { return Record::kName; }
    Record value;
};

template <typename Element>
std::string listElementName() {
    if constexpr (std::is_same_v<Element, int32_t>) {
        return "Int";
    } else {
        return std::string("pjproject_binds_") + Element::kName;
    }
}

// Iterators share the elements, so a list released before its iterator
// leaves the iterator valid.
template <typename Element>
struct ListHandle final : Handle {
    explicit ListHandle(std::vector<Element> items)
        : items(std::make_shared<std::vector<Element>>(std::move(items))) {}
    std::string typeName() const override { return "ListOf_" + listElementName<Element>(); }
    std::shared_ptr<std::vector<Element>> items;
};

template <typename Element>
struct ListIteratorHandle final : Handle {
    explicit ListIteratorHandle(std::shared_ptr<const std::vector<Element>> items) : items(std::move(items)) {}
    std::string typeName() const override { return "ListOf_" + listElementName<Element>() + "_iterator"; }
    std::shared_ptr<const std::vector<Element>> items;
    std::size_t position = 0;
};

struct ObjectHandle final : Handle {
    explicit ObjectHandle(ObjectRef object) : object(std::move(object)) {}
    std::string typeName() const override { return std::string(objectClassName(object.objectClass)); }
    ObjectRef object;
};

struct ProxyHandle final : Handle {
    explicit ProxyHandle(std::shared_ptr<const Receiver> receiver) : receiver(std::move(receiver)) {}
    std::string typeName() const override { return "AppStateInterface"; }
    std::shared_ptr<const Receiver> receiver;
};

}  // namespace telvox_core
