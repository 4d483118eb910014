#pragma once

#include <memory>

#include "platform/state/graph.h"

namespace platform::state {

// Owner of one listener or one watching build. Destroying or cancelling it
// ends the subscription; an auto-dispose value that nothing else uses is
// then disposed. It may outlive its scope (it then does nothing).
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::Graph> graph, std::unique_ptr<detail::Listener> listener);
    Subscription(std::weak_ptr<detail::Graph> graph, detail::Node& reaction);
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

    void cancel() noexcept;
    bool active() const;

private:
    std::weak_ptr<detail::Graph> graph_;
    std::unique_ptr<detail::Listener> listener_;
    detail::Node* reaction_ = nullptr;
};

}  // namespace platform::state
