#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/features/subscriptions/state/buddy_storage.h"

namespace corvala {

// Keeps every SUBSCRIBE and un-SUBSCRIBE the screens ask for, in order.
class RecordingSubscriptionAccount final : public SubscriptionAccount {
public:
    void subscribeTask(const std::string& uri, std::string_view event, bool subscribe) override {
        calls.push_back(std::string(subscribe ? "subscribe " : "unsubscribe ") + std::string(event) + " " + uri);
    }
    std::vector<std::string> calls;
};

}  // namespace corvala
