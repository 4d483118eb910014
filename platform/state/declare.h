#pragma once

// Declaring handles. Each is a global constant in the header of the state it
// names, for example:
//
//   inline const auto dialNumberProvider = state::cell(QString());
//   inline const auto callStateProvider =
//       state::cellFamily<int>([](state::Ref&, int callId) { return CallState::initial(callId); });
//   inline const auto userProvider = state::derived([](state::Ref& ref) {
//       return AppUser::of(ref.watch(authorizationDataProvider));
//   });
//   inline const auto operatorGroupQueuesSumProvider = state::notifier<OperatorGroupQueuesSum>();

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/state/handle.h"
#include "platform/state/notifier.h"
#include "platform/state/ref.h"

namespace platform::state {

// A settable cell starting at `initial`.
template <typename T>
    requires(!std::invocable<T&, Ref&>)
StateHandle<T> cell(T initial, Options options = {}) {
    return StateHandle<T>(detail::Make{}, detail::recipe<T>(options, [initial = std::move(initial)](Ref&, const void*) {
                              return detail::wrap<T>(initial);
                          }));
}

// A settable cell whose initial value is init(ref). What init watches resets
// the cell to a new initial value when it changes.
template <typename T, typename F>
    requires std::invocable<F&, Ref&>
StateHandle<T> cell(F init, Options options = {}) {
    return StateHandle<T>(detail::Make{},
                          detail::recipe<T>(options, [init = std::move(init)](Ref& ref, const void*) mutable {
                              return detail::wrap<T>(init(ref));
                          }));
}

template <typename F>
    requires std::invocable<F&, Ref&>
auto cell(F init, Options options = {}) {
    return cell<std::decay_t<std::invoke_result_t<F&, Ref&>>>(std::move(init), options);
}

// A value computed by compute(ref), again whenever something it watched changes.
template <typename F>
    requires std::invocable<F&, Ref&>
auto derived(F compute, Options options = {}) {
    using T = std::decay_t<std::invoke_result_t<F&, Ref&>>;
    return DerivedHandle<T>(detail::Make{},
                            detail::recipe<T>(options,
                                              [compute = std::move(compute)](Ref& ref, const void*) mutable {
                                                  return detail::wrap<T>(compute(ref));
                                              }));
}

// A notifier of class N, constructed as N(ref).
template <typename N>
NotifierHandle<N> notifier(Options options = {}) {
    return NotifierHandle<N>(detail::Make{},
                             detail::recipe<typename N::State>(options, [](Ref& ref, const void*) {
                                 return detail::adoptNotifier<N>(ref, std::make_shared<N>(ref));
                             }));
}

// Families: family(key) is the handle of that key's member. A key is an int,
// a string, an enumeration or a record with operator< or std::hash.

template <typename K, typename F>
    requires std::invocable<F&, Ref&, const K&>
auto cellFamily(F init, Options options = {}) {
    using T = std::decay_t<std::invoke_result_t<F&, Ref&, const K&>>;
    return Family<StateHandle<T, K>>(
        detail::Make{}, detail::recipe<T>(options, [init = std::move(init)](Ref& ref, const void* key) mutable {
            return detail::wrap<T>(init(ref, detail::unwrap<K>(key)));
        }));
}

template <typename K, typename F>
    requires std::invocable<F&, Ref&, const K&>
auto derivedFamily(F compute, Options options = {}) {
    using T = std::decay_t<std::invoke_result_t<F&, Ref&, const K&>>;
    return Family<DerivedHandle<T, K>>(
        detail::Make{},
        detail::recipe<T>(options, [compute = std::move(compute)](Ref& ref, const void* key) mutable {
            return detail::wrap<T>(compute(ref, detail::unwrap<K>(key)));
        }));
}

// Members are constructed as N(ref, key).
template <typename K, typename N>
Family<NotifierHandle<N, K>> notifierFamily(Options options = {}) {
    return Family<NotifierHandle<N, K>>(
        detail::Make{}, detail::recipe<typename N::State>(options, [](Ref& ref, const void* key) {
            return detail::adoptNotifier<N>(ref, std::make_shared<N>(ref, detail::unwrap<K>(key)));
        }));
}

// Members are made by make(ref, key), which may choose a class derived from N
// by the key.
template <typename K, typename N, typename F>
    requires std::invocable<F&, Ref&, const K&>
Family<NotifierHandle<N, K>> notifierFamily(F make, Options options = {}) {
    return Family<NotifierHandle<N, K>>(
        detail::Make{}, detail::recipe<typename N::State>(options, [make = std::move(make)](Ref& ref, const void* key) {
            return detail::adoptNotifier<N>(ref, std::shared_ptr<N>(make(ref, detail::unwrap<K>(key))));
        }));
}

}  // namespace platform::state
