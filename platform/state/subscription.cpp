/*
 * Ends one listener or reaction in a graph that is held only weakly, so the subscription keeps no
 * graph alive. Destruction and move assignment both go through cancel(), which does nothing when
 * repeated.
 */
#include "platform/state/subscription.h"

#include <utility>

namespace platform::state {

Subscription::Subscription(std::weak_ptr<detail::Graph> graph, std::unique_ptr<detail::Listener> listener)
    : graph_(std::move(graph)), listener_(std::move(listener)) {}

Subscription::Subscription(std::weak_ptr<detail::Graph> graph, detail::Node& reaction)
    : graph_(std::move(graph)), reaction_(&reaction) {}

// Moving a raw pointer only copies it; without the exchange both objects would drop the same
// reaction.
Subscription::Subscription(Subscription&& other) noexcept
    : graph_(std::move(other.graph_)),
      listener_(std::move(other.listener_)),
      reaction_(std::exchange(other.reaction_, nullptr)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        cancel();
        graph_ = std::move(other.graph_);
        listener_ = std::move(other.listener_);
        reaction_ = std::exchange(other.reaction_, nullptr);
    }
    return *this;
}

Subscription::~Subscription() { cancel(); }

// Off the scope's thread this terminates: a subscription is GUI-thread state.
void Subscription::cancel() noexcept {
    // The members are emptied first, so a nested cancel() finds nothing to end. As locals, the
    // listener and graph outlive the batch declared after them.
    auto listener = std::move(listener_);
    auto* reaction = std::exchange(reaction_, nullptr);
    auto graph = graph_.lock();
    graph_.reset();
    if (!graph || (!listener && !reaction)) return;
    detail::Batch batch(*graph);
    if (listener) graph->unlisten(*listener);
    if (reaction) graph->dropReaction(*reaction);
}

bool Subscription::active() const { return (listener_ || reaction_) && !graph_.expired(); }

}  // namespace platform::state
