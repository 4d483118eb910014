#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/core/box_store/key.h"
#include "app/core/box_store/value.h"

namespace store {

// One change of a box: the key with its new value, or its deletion.
struct BoxEvent {
    Key key;
    Value value;
    bool deleted = false;
};

using BoxListener = std::function<void(const BoxEvent&)>;

namespace detail {
struct ListenerSlot {
    BoxListener listener;
    std::vector<Key> keys;  // empty: every key
    bool active = true;
};
}  // namespace detail

// Keeps a listener of a box attached; destroying or cancelling it detaches
// the listener, also in the middle of a notification.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::ListenerSlot> slot) : slot_(std::move(slot)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            slot_ = std::move(other.slot_);
        }
        return *this;
    }
    ~Subscription() { cancel(); }

    void cancel() {
        if (auto slot = slot_.lock()) slot->active = false;
        slot_.reset();
    }

private:
    std::weak_ptr<detail::ListenerSlot> slot_;
};

}  // namespace store
