#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/state/access.h"

namespace platform::state {

namespace detail {
struct BuildRecord;
}

// Given to every build (a cell's initial value, a derived computation, a
// notifier's constructor, an async computation, a widget's rebuild). What it
// watches or listens to belongs to that one build: when the build is
// replaced or disposed, its dependencies, listeners and disposers go with it.
class Ref : public Access {
public:
    // The value, and a dependency: when it changes, this build is redone.
    // The reference stays valid until this build is replaced or disposed.
    template <typename T, typename K>
    const T& watch(const Handle<T, K>& handle) {
        detail::Batch batch(graph());
        return detail::unwrap<T>(graph().watch(*context_, handle.node(graph())));
    }

    // Calls onChange(next) or onChange(previous, next) on each change for as
    // long as this build lives; with Fire::immediately also now, previous null.
    template <typename T, typename K, typename F>
    void listen(const Handle<T, K>& handle, F&& onChange, Fire fire = Fire::onChange) {
        auto listener = std::make_unique<detail::Listener>();
        listener->call = detail::listenerFor<T>(std::forward<F>(onChange));
        detail::Batch batch(graph());
        graph().listen(*context_, handle.node(graph()), std::move(listener), fire == Fire::immediately);
    }

    // Runs when this build is replaced or disposed; latest registered first.
    void onDispose(std::function<void()> action);

    // False once this build has been replaced or disposed: a coroutine that
    // resumes late can stop early. Every other call then throws.
    bool alive() const;

private:
    friend class WeakRef;
    friend struct detail::BuildRecord;
    friend detail::BuildContext& detail::contextOf(Ref& ref);

    explicit Ref(detail::BuildContext& context);

    detail::BuildContext* context_;
};

// The way back to a build's ref for an object that may outlive the build,
// such as a client whose requests are still under way when its window's
// state is gone. Holding it keeps nothing alive, so the object may itself
// be the build's value.
class WeakRef {
public:
    explicit WeakRef(Ref& ref);

    // The ref while its build lives; null once the build is replaced or
    // disposed, or its scope is gone.
    std::shared_ptr<Ref> lock() const;

private:
    std::weak_ptr<detail::BuildContext> context_;
};

}  // namespace platform::state
