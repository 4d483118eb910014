#pragma once

// Handles name a piece of state. They are declared once, as global constants
// (see declare.h), and hold no value themselves: each scope makes its own
// value the first time the handle is used in it.

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/state/family_table.h"
#include "platform/state/graph.h"

namespace platform::state {

// Whether a new value that equals the old one notifies listeners and dependents.
// Every kind of value notifies only when it changed, if its type has ==; a
// value whose every assignment is news (a repeated event) is declared with
// `always`, and a single assignment can insist with Access::force.
enum class Notify { always, whenChanged };

// Whether a listener is also called at once with the current value.
enum class Fire { onChange, immediately };

struct Options {
    // Dispose the value as soon as nothing watches or listens to it.
    bool autoDispose = false;
    // Default: whenChanged for a type with ==, always for one without.
    std::optional<Notify> notify = std::nullopt;
    // Shown in errors such as a dependency cycle.
    const char* name = nullptr;
};

// The key of a handle that is not a family member.
struct NoKey {
    friend bool operator==(NoKey, NoKey) = default;
};

// A replacement recipe for one handle or one family member, given to a scope
// when it is created.
class Override {
public:
    explicit Override(std::function<void(detail::Graph&)> install) : install_(std::move(install)) {}
    void installInto(detail::Graph& graph) const { install_(graph); }

private:
    std::function<void(detail::Graph&)> install_;
};

namespace detail {

// Tag for the constructors that only the declaring functions call.
struct Make {};

using Build = std::function<Value(Ref&, const void* key)>;

template <typename T>
Value wrap(T value) {
    return std::make_shared<const T>(std::move(value));
}

template <typename T>
const T& unwrap(const void* value) {
    return *static_cast<const T*>(value);
}

template <typename T>
bool equalValues(const void* a, const void* b) {
    return unwrap<T>(a) == unwrap<T>(b);
}

template <typename T>
std::shared_ptr<const Recipe> recipe(const Options& options, Build build) {
    auto made = std::make_shared<Recipe>();
    made->build = std::move(build);
    made->autoDispose = options.autoDispose;
    if (options.name) made->name = options.name;
    if constexpr (std::equality_comparable<T>) {
        if (options.notify.value_or(Notify::whenChanged) == Notify::whenChanged) made->equal = &equalValues<T>;
    } else if (options.notify == Notify::whenChanged) {
        throw std::logic_error("state: Notify::whenChanged needs a value type with ==");
    }
    return made;
}

template <typename T, typename F>
std::function<void(const void*, const void*)> listenerFor(F onChange) {
    if constexpr (std::is_invocable_v<F&, const T*, const T&>) {
        return [onChange = std::move(onChange)](const void* previous, const void* next) mutable {
            onChange(static_cast<const T*>(previous), unwrap<T>(next));
        };
    } else {
        static_assert(std::is_invocable_v<F&, const T&>,
                      "a listener takes (const T& next) or (const T* previous, const T& next)");
        return [onChange = std::move(onChange)](const void*, const void* next) mutable { onChange(unwrap<T>(next)); };
    }
}

}  // namespace detail

// What every handle has: its value type, its key (NoKey unless a family
// member) and the way to find its node in a scope.
template <typename T, typename K = NoKey>
class Handle {
public:
    using ValueType = T;
    using Key = K;

    Handle(detail::Make, std::shared_ptr<const detail::Recipe> recipe, K key = {})
        : recipe_(std::move(recipe)), key_(std::move(key)) {}

    const K& key() const { return key_; }

    detail::Node& node(detail::Graph& graph) const {
        if constexpr (std::is_same_v<K, NoKey>) {
            return graph.single(recipe_);
        } else {
            return detail::member<K>(graph, recipe_, key_);
        }
    }

protected:
    Override replaceBuild(detail::Build build) const {
        auto replacement = std::make_shared<detail::Recipe>(*recipe_);
        replacement->build = std::move(build);
        if constexpr (std::is_same_v<K, NoKey>) {
            return Override([identity = recipe_.get(), replacement](detail::Graph& graph) {
                graph.overrideSingle(identity, replacement);
            });
        } else {
            return Override([family = recipe_.get(), key = key_, replacement](detail::Graph& graph) {
                detail::tableOf<K>(graph, family).overrides.insert_or_assign(key, replacement);
            });
        }
    }

private:
    std::shared_ptr<const detail::Recipe> recipe_;
    [[no_unique_address]] K key_;
};

// A handle whose value a scope can be seeded with.
template <typename T, typename K = NoKey>
class ValueHandle : public Handle<T, K> {
public:
    using Handle<T, K>::Handle;

    Override overrideWithValue(T value) const {
        return this->replaceBuild([value = std::move(value)](Ref&, const void*) { return detail::wrap(value); });
    }

    template <typename F>
        requires std::invocable<F&, Ref&>
    Override overrideWith(F build) const {
        return this->replaceBuild(
            [build = std::move(build)](Ref& ref, const void*) mutable { return detail::wrap<T>(build(ref)); });
    }
};

// A settable cell: Scope::set and Ref::set replace its value.
template <typename T, typename K = NoKey>
class StateHandle : public ValueHandle<T, K> {
public:
    using ValueHandle<T, K>::ValueHandle;
};

// A value computed from what its build watches, or an async value.
template <typename T, typename K = NoKey>
class DerivedHandle : public ValueHandle<T, K> {
public:
    using ValueHandle<T, K>::ValueHandle;
};

namespace detail {
template <typename N>
Value adoptNotifier(Ref& ref, std::shared_ptr<N> notifier);
}

// A notifier object that owns its state; the handle's value is that state.
template <typename N, typename K = NoKey>
class NotifierHandle : public Handle<typename N::State, K> {
public:
    using Handle<typename N::State, K>::Handle;

    // make(Ref&) returns a std::shared_ptr to N or to a class derived from it,
    // constructed with that ref (a preloaded state, a fake in tests).
    template <typename F>
        requires std::invocable<F&, Ref&>
    Override overrideWith(F make) const {
        return this->replaceBuild([make = std::move(make)](Ref& ref, const void*) mutable {
            return detail::adoptNotifier<N>(ref, std::shared_ptr<N>(make(ref)));
        });
    }
};

// Handles keyed by a value: family(key) is the member handle for that key.
template <typename Member>
class Family {
public:
    using Key = typename Member::Key;

    Family(detail::Make, std::shared_ptr<const detail::Recipe> recipe) : recipe_(std::move(recipe)) {}

    Member operator()(Key key) const { return Member(detail::Make{}, recipe_, std::move(key)); }

private:
    std::shared_ptr<const detail::Recipe> recipe_;
};

}  // namespace platform::state
