#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/state/access.h"
#include "platform/state/handle.h"
#include "platform/state/ref.h"
#include "platform/state/subscription.h"

namespace platform::state {

// The state of one window: the values of every handle used in it, built on
// first use. Single-threaded: every operation must come from the thread that
// created the scope (the GUI thread) and throws std::logic_error otherwise;
// other threads hand their results over with queued invocations.
//
// Destroying the scope disposes every value, newest build first.
class Scope : public Access {
public:
    // Overrides replace the recipe of a handle or family member in this
    // scope only; the default recipe of an overridden handle is never run.
    explicit Scope(std::vector<Override> overrides = {});
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Calls onChange(next) or onChange(previous, next) on each change until
    // the subscription ends; with Fire::immediately also now, previous null.
    template <typename T, typename K, typename F>
    Subscription listen(const Handle<T, K>& handle, F&& onChange, Fire fire = Fire::onChange) {
        auto listener = std::make_unique<detail::Listener>();
        listener->call = detail::listenerFor<T>(std::forward<F>(onChange));
        {
            detail::Batch batch(*graph_);
            graph_->listen(handle.node(*graph_), *listener, fire == Fire::immediately);
        }
        return Subscription(graph_, std::move(listener));
    }

    // Runs build(ref) now and again, once per change, whenever a handle it
    // watched through ref changes. A failure is reported to the error sink
    // and the build runs again on the next change.
    template <typename F>
        requires std::invocable<F&, Ref&>
    Subscription watch(F&& build) {
        auto recipe = std::make_shared<detail::Recipe>();
        recipe->build = [build = std::forward<F>(build)](Ref& ref, const void*) mutable -> detail::Value {
            build(ref);
            return nullptr;
        };
        detail::Node* reaction = nullptr;
        {
            detail::Batch batch(*graph_);
            reaction = &graph_->react(std::move(recipe));
        }
        return Subscription(graph_, *reaction);
    }

private:
    Scope(std::shared_ptr<detail::Graph> graph, const std::vector<Override>& overrides);

    std::shared_ptr<detail::Graph> graph_;
};

}  // namespace platform::state
