/*
 * Keeps a switch and two message lists behind one mutex; taking the handed-in list empties it,
 * while the reported list only grows.
 */
#include "page_relay.h"

#include <utility>

namespace peers::fake_pbx {

using nlohmann::ordered_json;

void PageRelay::enable(bool on) {
    std::lock_guard lock(mutex_);
    enabled_ = on;
}

bool PageRelay::enabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void PageRelay::handIn(ordered_json message) {
    std::lock_guard lock(mutex_);
    handedIn_.push_back(std::move(message));
}

ordered_json PageRelay::takeHandedIn() {
    std::lock_guard lock(mutex_);
    // Reading and emptying happen under one lock, so a message handed in meanwhile waits for the
    // next call instead of being lost.
    return std::exchange(handedIn_, ordered_json::array());
}

void PageRelay::report(ordered_json message) {
    std::lock_guard lock(mutex_);
    reported_.push_back(std::move(message));
}

ordered_json PageRelay::reported() const {
    std::lock_guard lock(mutex_);
    return reported_;
}

}  // namespace peers::fake_pbx
