#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/state/graph.h"
#include "platform/state/handle.h"

namespace platform::state {

// What both a scope and a build's ref can do with handles. None of these
// subscribes to anything.
class Access {
public:
    // The current value (a copy), built first if the handle has none yet.
    // Reading an auto-dispose handle that nothing watches builds it for this
    // one read.
    template <typename T, typename K>
    T read(const Handle<T, K>& handle) {
        detail::Value value;
        {
            detail::Batch batch(graph());
            value = graph_->read(handle.node(*graph_));
        }
        return detail::unwrap<T>(value.get());
    }

    template <typename T, typename K>
    void set(const StateHandle<T, K>& handle, std::type_identity_t<T> value) {
        detail::Batch batch(graph());
        graph_->set(handle.node(*graph_), detail::wrap<T>(std::move(value)));
    }

    // Sets the cell and notifies even when the value equals the current one:
    // for the rare assignment that is news by itself (the same text sent twice).
    template <typename T, typename K>
    void force(const StateHandle<T, K>& handle, std::type_identity_t<T> value) {
        detail::Batch batch(graph());
        graph_->set(handle.node(*graph_), detail::wrap<T>(std::move(value)), detail::Assign::force);
    }

    // Sets the cell to change(current value).
    template <typename T, typename K, typename F>
    void update(const StateHandle<T, K>& handle, F&& change) {
        detail::Batch batch(graph());
        detail::Node& node = handle.node(*graph_);
        const detail::Value current = graph_->read(node);
        graph_->set(node, detail::wrap<T>(std::forward<F>(change)(detail::unwrap<T>(current.get()))));
    }

    // The notifier object; shared so that a caller may keep using it even when
    // the container drops it meanwhile (its setState then does nothing).
    template <typename N, typename K>
    std::shared_ptr<N> notifier(const NotifierHandle<N, K>& handle) {
        detail::Batch batch(graph());
        return std::static_pointer_cast<N>(graph_->object(handle.node(*graph_)));
    }

    // Disposes the current value now (its disposers run, a notifier is
    // destroyed); the next read builds a fresh one and dependents follow.
    template <typename T, typename K>
    void invalidate(const Handle<T, K>& handle) {
        detail::Batch batch(graph());
        graph_->invalidate(handle.node(*graph_));
    }

    // invalidate, then read.
    template <typename T, typename K>
    T refresh(const Handle<T, K>& handle) {
        {
            detail::Batch batch(graph());
            graph_->invalidate(handle.node(*graph_));
        }
        return read(handle);
    }

protected:
    Access(detail::Graph& graph, const detail::BuildContext* context) : graph_(&graph), context_(context) {}
    ~Access() = default;
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

    // A ref whose build has been disposed must not reach the graph: the
    // scope behind it may be gone.
    detail::Graph& graph() const {
        if (context_) detail::requireAlive(*context_);
        return *graph_;
    }

private:
    detail::Graph* graph_;
    const detail::BuildContext* context_;
};

}  // namespace platform::state
