#pragma once

#include <concepts>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/state/graph.h"
#include "platform/state/handle.h"
#include "platform/state/ref.h"

namespace platform::state {

// The untyped part of every notifier: its link to the build that made it.
class NotifierBase : public std::enable_shared_from_this<NotifierBase> {
public:
    virtual ~NotifierBase();
    NotifierBase(const NotifierBase&) = delete;
    NotifierBase& operator=(const NotifierBase&) = delete;

    // False once the container has dropped this notifier (its handle was
    // invalidated, its dependencies changed, or nothing watched it any
    // more). A dropped notifier's setState does nothing.
    bool mounted() const;

protected:
    explicit NotifierBase(Ref& ref);

    // The ref of the build that made this notifier: watch in the
    // constructor, read, set and listen anywhere.
    Ref& ref() const;

    // A method that co_awaits holds this, because the container may drop the
    // notifier while the method waits. (Not in the constructor: there, work
    // that outlives it must not touch the notifier after its first co_await.)
    std::shared_ptr<NotifierBase> keepAlive() { return shared_from_this(); }

    void publish(detail::Value value);
    const void* current() const;
    const std::shared_ptr<detail::BuildContext>& context() const { return context_; }

private:
    std::shared_ptr<detail::BuildContext> context_;
};

// Base of the app's notifier classes: it owns one immutable state and
// replaces it with setState, which notifies listeners with previous and next
// when the state changed (a notifier declared with Notify::always: on every call).
//
//   class OperatorGroupQueuesSum : public state::Notifier<int> {
//   public:
//       explicit OperatorGroupQueuesSum(state::Ref& ref) : Notifier(ref, 0) {}
//       void clear() { lengths_.clear(); setState(0); }
//   };
template <typename T>
class Notifier : public NotifierBase {
public:
    using State = T;

    const T& state() const { return detail::unwrap<T>(current()); }

protected:
    explicit Notifier(Ref& ref)
        requires std::default_initializable<T>
        : Notifier(ref, T{}) {}
    Notifier(Ref& ref, T initial) : NotifierBase(ref) { publish(detail::wrap<T>(std::move(initial))); }

    void setState(T next) { publish(detail::wrap<T>(std::move(next))); }
};

namespace detail {

template <typename N>
Value adoptNotifier(Ref& ref, std::shared_ptr<N> notifier) {
    static_assert(std::derived_from<N, Notifier<typename N::State>>, "a notifier derives from state::Notifier<State>");
    BuildContext& context = contextOf(ref);
    if (!context.current) throw std::logic_error("state: a notifier was not constructed with the ref it was given");
    context.object = std::move(notifier);
    return context.current;
}

}  // namespace detail
}  // namespace platform::state
