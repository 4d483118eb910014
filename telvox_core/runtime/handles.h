#pragma once

// What a handle points to: engine objects, the host's callback receiver,
// strings, records and lists. Every handle the core gives out is one of the
// Handle types below, owned by the HandleTable until its release.

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "telvox_core/abi.h"

namespace telvox_core {

enum class ObjectClass { Endpoint, Account, Call, AudDevManager, VidDevManager };

constexpr std::string_view objectClassName(ObjectClass objectClass) {
    switch (objectClass) {
    case ObjectClass::Endpoint: return "Endpoint";
    case ObjectClass::Account: return "Account";
    case ObjectClass::Call: return "Call";
    case ObjectClass::AudDevManager: return "AudDevManager";
    case ObjectClass::VidDevManager: return "VidDevManager";
    }
    return "?";
}

// One engine object as handles refer to it: its class and the engine's id of
// it, which together are its identity. The engine never reuses an id; the
// engine-wide objects (endpoint, device managers) have the id 0, and every
// account or call made while the engine was not running has the id -1. The
// empty reference stands for no object.
struct ObjectRef {
    ObjectClass objectClass = ObjectClass::Endpoint;
    int32_t id = 0;
    bool present = false;

    static ObjectRef of(ObjectClass objectClass, int32_t id = 0) { return {objectClass, id, true}; }

    explicit operator bool() const { return present; }
    friend auto operator<=>(const ObjectRef&, const ObjectRef&) = default;
};

// The host's callback receiver as its proxy described it: the entries are
// called only inside telvox_library_execute_callbacks of `context`.
struct Receiver {
    uint64_t token = 0;
    int32_t context = 0;
    telvox_host_ref ref = nullptr;
    telvox_endpoint_ready_fn endpointReady = nullptr;
    telvox_on_reg_state_fn onRegState = nullptr;
    telvox_on_call_state_fn onCallState = nullptr;
    telvox_on_video_format_changed_fn onVideoFormatChanged = nullptr;
    telvox_on_media_state_fn onMediaState = nullptr;
    telvox_on_buddy_state_change_fn onBuddyStateChange = nullptr;
    telvox_on_buddy_notify_fn onBuddyNotify = nullptr;
    telvox_on_call_transfer_status_fn onCallTransferStatus = nullptr;
    telvox_new_transferring_call_fn newTransferringCall = nullptr;
    telvox_new_replaced_call_fn newReplacedCall = nullptr;
    telvox_on_call_media_transport_state_fn onCallMediaTransportState = nullptr;
    telvox_on_instant_message_fn onInstantMessage = nullptr;
};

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
