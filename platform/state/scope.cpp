/*
 * Owns a graph from installing its overrides to closing it.
 */
#include "platform/state/scope.h"

namespace platform::state {

Scope::Scope(std::vector<Override> overrides) : Scope(std::make_shared<detail::Graph>(), overrides) {}

// The base reads *graph before the member initializer moves the pointer away.
Scope::Scope(std::shared_ptr<detail::Graph> graph, const std::vector<Override>& overrides)
    : Access(*graph, nullptr), graph_(std::move(graph)) {
    for (const auto& replacement : overrides) replacement.installInto(*graph_);
}

Scope::~Scope() { graph_->close(); }

}  // namespace platform::state
