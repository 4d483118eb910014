#pragma once

// Async values: handles whose computation is a QCoro::Task. Their value is
// an AsyncValue: loading (with the previous data) while the computation
// runs, then data or error. A newer computation, started because something
// the build watched changed, makes the result of an older one be dropped.
//
//   inline const auto domainSettingsProvider =
//       state::async([](state::Ref& ref) -> QCoro::Task<std::optional<DomainSettings>> {
//           const auto auth = ref.watch(authorizationDataProvider);
//           if (!auth) co_return std::nullopt;
//           co_return co_await ref.read(apiProvider)->domainSettings();
//       });
//
// A computation that finishes without suspending gives its data at once,
// without a loading state in between.

#include <QCoroTask>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/core/completion.h"
#include "platform/core/guarded.h"
#include "platform/state/async_value.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace platform::state {

namespace detail {

template <typename Task>
struct TaskResult;

template <typename T>
struct TaskResult<QCoro::Task<T>> {
    using type = T;
};

// Awaits the task and hands its outcome to one of the two callbacks; the
// returned task may be dropped, the coroutine runs on by itself.
template <typename T, typename OnData, typename OnError>
QCoro::Task<> settle(QCoro::Task<T> task, OnData onData, OnError onError) {
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        failure = std::current_exception();
    }
    guarded(
        [&] {
            if (failure) {
                onError(failure);
            } else {
                onData(std::move(*result));
            }
        },
        "state");
}

// Publishes loading (with the previous data) and then the task's outcome,
// both through the build's context, which is dead once the build is replaced.
template <typename T>
Value startAsync(Ref& ref, QCoro::Task<T> task) {
    BuildContext& context = contextOf(ref);
    const auto* previous = static_cast<const AsyncValue<T>*>(context.node->value.get());
    context.current = wrap(previous ? previous->asLoading() : AsyncValue<T>{});
    auto shared = context.shared_from_this();
    settle<T>(
        std::move(task),
        [shared](T data) { commit(*shared, wrap(AsyncValue<T>::ofData(std::move(data)))); },
        [shared](std::exception_ptr failure) {
            commit(*shared, wrap(unwrap<AsyncValue<T>>(shared->current.get()).withError(std::move(failure))));
        });
    return context.current;
}

}  // namespace detail

template <typename F>
    requires std::invocable<F&, Ref&>
auto async(F compute, Options options = {}) {
    using T = typename detail::TaskResult<std::invoke_result_t<F&, Ref&>>::type;
    return DerivedHandle<AsyncValue<T>>(
        detail::Make{}, detail::recipe<AsyncValue<T>>(options,
                                                      [compute = std::move(compute)](Ref& ref, const void*) mutable {
                                                          return detail::startAsync<T>(ref, compute(ref));
                                                      }));
}

// The computation gets the key by reference; it lives as long as the
// computation, even when the member is disposed before it finishes.
template <typename K, typename F>
    requires std::invocable<F&, Ref&, const K&>
auto asyncFamily(F compute, Options options = {}) {
    using T = typename detail::TaskResult<std::invoke_result_t<F&, Ref&, const K&>>::type;
    return Family<DerivedHandle<AsyncValue<T>, K>>(
        detail::Make{},
        detail::recipe<AsyncValue<T>>(options,
                                      [compute = std::move(compute)](Ref& ref, const void* key) mutable {
                                          auto held = std::make_shared<const K>(detail::unwrap<K>(key));
                                          detail::contextOf(ref).hold = held;
                                          return detail::startAsync<T>(ref, compute(ref, *held));
                                      }));
}

// Completes (with a failure) only when this build is replaced: a computation
// that must wait for a value that its next build will bring.
inline QCoro::Task<> untilReplaced(Ref& ref) {
    auto replaced = std::make_shared<Completion<bool>>();
    ref.onDispose([replaced] { replaced->fail(std::make_exception_ptr(std::runtime_error("replaced"))); });
    co_await *replaced;
}

// The data of an async handle, which this build watches: while the handle
// loads, the build waits for its replacement (the handle's next value brings
// one); the handle's error is rethrown.
template <typename T, typename K>
QCoro::Task<T> loaded(Ref& ref, const Handle<AsyncValue<T>, K>& handle) {
    const AsyncValue<T> value = ref.watch(handle);
    if (value.isLoading()) {
        auto waiting = untilReplaced(ref);
        co_await waiting;
    }
    if (value.hasError()) std::rethrow_exception(value.error);
    co_return *value.value;
}

enum class Loading { shown, hidden };

// A notifier whose state is an AsyncValue, for state that loads and also has
// operations (create, delete, reload). Start the first load in the
// constructor with track(...).
template <typename T>
class AsyncNotifier : public Notifier<AsyncValue<T>> {
protected:
    explicit AsyncNotifier(Ref& ref) : Notifier<AsyncValue<T>>(ref, AsyncValue<T>{}) {}

    // Publishes the outcome of `work`: its result as data, its failure as the
    // error state (keeping the data). With Loading::shown the state turns
    // loading meanwhile. A later track overtakes an earlier one still running,
    // whose outcome is then dropped. Completes when the outcome is published.
    QCoro::Task<> track(QCoro::Task<T> work, Loading loading = Loading::shown) {
        // Only the context is used after the first suspension: the notifier
        // itself may be gone by then.
        auto context = this->context();
        const auto run = ++context->runs;
        if (loading == Loading::shown) this->setState(this->state().asLoading());
        // Bound to a name before co_await: g++ 12 destroys temporaries passed
        // to a coroutine inside a co_await expression twice.
        auto settling = detail::settle<T>(
            std::move(work),
            [context, run](T data) {
                if (context->runs == run) detail::commit(*context, detail::wrap(AsyncValue<T>::ofData(std::move(data))));
            },
            [context, run](std::exception_ptr failure) {
                if (context->runs != run) return;
                const auto& current = detail::unwrap<AsyncValue<T>>(context->current.get());
                detail::commit(*context, detail::wrap(current.withError(std::move(failure))));
            });
        co_await settling;
    }
};

}  // namespace platform::state
