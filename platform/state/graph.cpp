#include "platform/state/graph.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/core/guarded.h"
#include "platform/state/ref.h"

// Propagation in short: a change marks the direct watchers of a node dirty
// and everything further downstream "check". Marked nodes that have
// listeners (or are watching builds) are queued; when the outermost
// operation ends, each queued node is brought up to date by pulling: a
// "check" node first updates its sources in order and rebuilds only if one
// of them really changed. So every value is rebuilt at most once per change,
// a read never sees a stale value, and listeners of a node whose new value
// equals the old one (when it compares) are not called.

namespace platform::state::detail {

namespace {

// A cycle of writes (a listener that always sets what it listens to) would
// otherwise never end.
constexpr std::size_t deliveryLimit = 1'000'000;

std::string describe(const Node& node) { return node.recipe->name.empty() ? "a value" : node.recipe->name; }

void report(std::exception_ptr error) noexcept { reportException(error, "state"); }

}  // namespace

// Where each node stands among the dependencies of a build that outgrew the
// scan: watched by it already (at that position of the sources) or by the
// previous build only (at that position of the stale edges). Empty until
// needed, and emptied whenever the sources or the stale edges are swapped or
// cleared.
struct SourceIndex {
    struct Place {
        bool stale;
        std::size_t position;
    };
    std::unordered_map<const Node*, Place> places;
};

namespace {

// Up to this many edges in the sources or the stale ones, scanning them is
// faster than keeping an index; past it, a build that watches n values
// would cost n² comparisons.
constexpr std::size_t scanLimit = 32;

// Out of line, so that the check before it inlines into every watch.
[[gnu::noinline]] SourceIndex& fillIndex(BuildContext& context) {
    if (!context.index) context.index = std::make_unique<SourceIndex>();
    const auto& sources = context.node->sources;
    const auto& stale = context.stale;
    auto& places = context.index->places;
    places.reserve(sources.size() + stale.size());
    for (std::size_t i = 0; i < stale.size(); ++i) {
        if (stale[i].node) places.emplace(stale[i].node, SourceIndex::Place{true, i});
    }
    for (std::size_t i = 0; i < sources.size(); ++i) places.emplace(sources[i].node, SourceIndex::Place{false, i});
    return *context.index;
}

// The index, filled from the edges on first need; null while scanning is faster.
SourceIndex* indexOf(BuildContext& context) {
    if (context.index && !context.index->places.empty()) return context.index.get();
    if (context.node->sources.size() <= scanLimit && context.stale.size() <= scanLimit) return nullptr;
    return &fillIndex(context);
}

inline std::optional<std::size_t> scan(const std::vector<Edge>& edges, const Node& node) {
    const auto found = std::find_if(edges.begin(), edges.end(), [&](const Edge& edge) { return edge.node == &node; });
    if (found == edges.end()) return std::nullopt;
    return static_cast<std::size_t>(found - edges.begin());
}

// The position of the node in the sources, if this build watched it already.
std::optional<std::size_t> watchedAt(const BuildContext& context, const SourceIndex* index, const Node& source) {
    if (!index) return scan(context.node->sources, source);
    const auto found = index->places.find(&source);
    if (found == index->places.end() || found->second.stale) return std::nullopt;
    return found->second.position;
}

// Removes the previous build's edge to the node; false if it had none.
bool takeStale(BuildContext& context, const SourceIndex* index, const Node& source) {
    auto& stale = context.stale;
    if (!index) {
        const auto position = scan(stale, source);
        if (position) stale.erase(stale.begin() + static_cast<std::ptrdiff_t>(*position));
        return position.has_value();
    }
    const auto found = index->places.find(&source);
    if (found == index->places.end() || !found->second.stale) return false;
    // A hole rather than an erase keeps the other positions as indexed.
    stale[found->second.position] = Edge{nullptr, nullptr};
    return true;
}

void forgetSources(BuildContext& context) {
    if (context.index) context.index->places.clear();
}

}  // namespace

struct BuildRecord final : BuildContext {
    BuildRecord(Graph& graph, Node& node, std::shared_ptr<const Recipe> recipe)
        : BuildContext(graph, node, std::move(recipe)), ref(*this) {}

    Ref ref;
};

BuildContext::BuildContext(Graph& graph, Node& node, std::shared_ptr<const Recipe> recipe)
    : graph(&graph), node(&node), recipe(std::move(recipe)) {}

BuildContext::~BuildContext() = default;

Ref& refOf(BuildContext& context) { return static_cast<BuildRecord&>(context).ref; }

BuildContext& contextOf(Ref& ref) { return *ref.context_; }

void requireAlive(const BuildContext& context) {
    if (!context.alive) throw std::logic_error("state: a ref was used after its value was disposed");
}

void commit(BuildContext& context, Value value) {
    if (context.alive) context.graph->commit(context, std::move(value));
}

Node::Node(std::shared_ptr<const Recipe> recipe, TableBase* table, const void* identity, const void* key)
    : recipe(std::move(recipe)), table(table), identity(identity), key(key) {}

class Graph::SingleTable final : public TableBase {
public:
    std::unique_ptr<Node> release(const Node& node) override {
        auto found = nodes.find(node.identity);
        auto owned = std::move(found->second);
        nodes.erase(found);
        return owned;
    }

    void collect(std::vector<Node*>& into) const override {
        for (const auto& entry : nodes) into.push_back(entry.second.get());
    }

    std::unordered_map<const void*, std::unique_ptr<Node>> nodes;
    std::unordered_map<const void*, std::shared_ptr<const Recipe>> overrides;
};

Graph::Graph() : owner_(std::this_thread::get_id()), singles_(std::make_unique<SingleTable>()) {}

Graph::~Graph() { close(); }

void Graph::begin() {
    if (std::this_thread::get_id() != owner_) {
        throw std::logic_error("state: a scope was used off the thread that created it");
    }
    ++depth_;
}

void Graph::end() noexcept {
    if (--depth_ == 0 && !settling_) settle();
}

Node& Graph::single(const std::shared_ptr<const Recipe>& recipe) {
    if (auto found = singles_->nodes.find(recipe.get()); found != singles_->nodes.end()) return *found->second;
    auto replaced = singles_->overrides.find(recipe.get());
    auto node = std::make_unique<Node>(replaced != singles_->overrides.end() ? replaced->second : recipe,
                                       singles_.get(), recipe.get(), nullptr);
    return adopt(*singles_->nodes.emplace(recipe.get(), std::move(node)).first->second);
}

void Graph::overrideSingle(const Recipe* identity, std::shared_ptr<const Recipe> replacement) {
    singles_->overrides.insert_or_assign(identity, std::move(replacement));
}

Node& Graph::adopt(Node& node) {
    considerDisposal(node);
    return node;
}

Value Graph::read(Node& node) {
    refresh(node);
    if (node.error) std::rethrow_exception(node.error);
    return node.value;
}

std::shared_ptr<void> Graph::object(Node& node) {
    refresh(node);
    if (node.error) std::rethrow_exception(node.error);
    return node.build->object;
}

const void* Graph::watch(BuildContext& context, Node& source) {
    Node& watcher = *context.node;
    if (&source == &watcher) throw std::logic_error("state: " + describe(source) + " watches itself");
    auto& sources = watcher.sources;
    SourceIndex* index = indexOf(context);
    auto position = watchedAt(context, index, source);
    if (position) {
        refresh(source);
    } else {
        // Bringing the source up to date may mark this watcher (it watched
        // the source last time); the build is about to read the fresh value,
        // so that mark would only make it run twice.
        const Node::Mark before = watcher.mark;
        refresh(source);
        if (context.building) watcher.mark = before;
        // Watched by the previous build too: its registration stays, so an
        // auto-dispose source is not dropped and rebuilt in between.
        if (!takeStale(context, index, source)) source.observers.push_back(&watcher);
        position = sources.size();
        sources.push_back(Edge{&source, source.value});
        if (index) index->places.insert_or_assign(&source, SourceIndex::Place{false, *position});
    }
    if (source.error) std::rethrow_exception(source.error);
    return sources[*position].pinned.get();
}

void Graph::assign(Node& node, Value value, Assign how) {
    if (how == Assign::byRule && node.recipe->equal && node.value && !node.error &&
        node.recipe->equal(node.value.get(), value.get())) {
        return;
    }
    Value previous = std::move(node.value);
    node.value = std::move(value);
    node.error = nullptr;
    changed(node, std::move(previous));
}

void Graph::set(Node& node, Value value, Assign how) {
    // A cell set before its first read still runs its initial build, so that
    // listeners get that value as the previous one.
    refresh(node);
    assign(node, std::move(value), how);
}

void Graph::commit(BuildContext& context, Value value) {
    Batch batch(*this);
    context.current = value;
    if (!context.building) assign(*context.node, std::move(value));
}

void Graph::invalidate(Node& node) {
    if (node.updating) throw std::logic_error("state: " + describe(node) + " was invalidated while being built");
    if (unobserved(node)) {
        dispose(node);
        return;
    }
    auto context = std::move(node.build);
    teardown(context.get());
    mark(node, Node::Mark::dirty);
}

void Graph::listen(Node& node, Listener& listener, bool fireNow) {
    refresh(node);
    if (node.error) std::rethrow_exception(node.error);
    listener.node = &node;
    node.listeners.push_back(&listener);
    ++node.listenerCount;
    if (!fireNow) return;
    const Value current = node.value;
    try {
        listener.call(nullptr, current.get());
    } catch (...) {
        unlisten(listener);
        throw;
    }
}

void Graph::listen(BuildContext& context, Node& node, std::unique_ptr<Listener> listener, bool fireNow) {
    Listener& registered = *listener;
    context.listeners.push_back(std::move(listener));
    try {
        listen(node, registered, fireNow);
    } catch (...) {
        context.listeners.pop_back();
        throw;
    }
}

void Graph::unlisten(Listener& listener) noexcept {
    Node* node = std::exchange(listener.node, nullptr);
    if (!node) return;
    auto& listeners = node->listeners;
    auto found = std::find(listeners.begin(), listeners.end(), &listener);
    if (found != listeners.end()) {
        if (node->notifying > 0) {
            *found = nullptr;
            node->listenerHoles = true;
        } else {
            listeners.erase(found);
        }
    }
    --node->listenerCount;
    considerDisposal(*node);
}

Node& Graph::react(std::shared_ptr<const Recipe> recipe) {
    auto owned = std::make_unique<Node>(std::move(recipe), nullptr, nullptr, nullptr);
    owned->reaction = true;
    Node& node = *reactions_.emplace(owned.get(), std::move(owned)).first->second;
    refresh(node);
    if (node.freshError) {
        node.freshError = false;
        report(node.error);
    }
    return node;
}

void Graph::dropReaction(Node& reaction) noexcept { dispose(reaction); }

void Graph::refresh(Node& node) {
    // A node being built is marked clean but has no value yet: reaching it
    // again is a cycle whatever its mark.
    if (node.updating) throw std::logic_error("state: dependency cycle through " + describe(node));
    if (node.mark == Node::Mark::clean || node.disposed) return;
    if (closing_) throw std::logic_error("state: " + describe(node) + " was needed while its scope was closing");
    if (node.mark == Node::Mark::check) {
        node.updating = true;
        try {
            for (std::size_t i = 0; i < node.sources.size() && node.mark == Node::Mark::check; ++i) {
                refresh(*node.sources[i].node);
            }
        } catch (...) {
            node.updating = false;
            throw;
        }
        node.updating = false;
        if (node.mark == Node::Mark::check) {
            node.mark = Node::Mark::clean;
            return;
        }
        if (node.disposed) return;
    }
    rebuild(node);
}

void Graph::rebuild(Node& node) {
    std::shared_ptr<BuildContext> context;
    if (reusable(node.build)) {
        // Nothing registered and nobody else holds it: nothing could tell an
        // old context from a new one, so skip tearing down and allocating.
        context = node.build;
        context->building = true;
        context->current = nullptr;
    } else {
        {
            auto previousBuild = std::move(node.build);
            teardown(previousBuild.get());
        }
        if (node.disposed) return;
        context = std::make_shared<BuildRecord>(*this, node, node.recipe);
        node.build = context;
    }
    // Swapped, not moved: both keep their capacity across builds.
    context->stale.swap(node.sources);
    forgetSources(*context);
    node.mark = Node::Mark::clean;
    node.updating = true;
    Value built;
    std::exception_ptr failure;
    try {
        built = node.recipe->build(refOf(*context), node.key);
    } catch (...) {
        failure = std::current_exception();
    }
    node.updating = false;
    context->building = false;
    detachAll(node, context->stale);
    forgetSources(*context);
    if (node.disposed) return;
    node.builtAt = ++builds_;

    const bool recovered = node.error != nullptr;
    if (failure) {
        node.error = failure;
        node.freshError = true;
        for (Node* observer : node.observers) mark(*observer, Node::Mark::dirty);
        return;
    }
    node.error = nullptr;
    if (node.reaction) return;
    context->current = built;
    if (!recovered && node.value && node.recipe->equal && node.recipe->equal(node.value.get(), built.get())) return;
    Value previous = std::move(node.value);
    node.value = std::move(built);
    if (previous || recovered) changed(node, std::move(previous));
}

void Graph::changed(Node& node, Value previous) {
    if (node.listenerCount > 0) {
        if (!node.hasPrevious) {
            node.previous = std::move(previous);
            node.hasPrevious = true;
        }
        enqueue(node);
    }
    for (Node* observer : node.observers) mark(*observer, Node::Mark::dirty);
}

void Graph::mark(Node& node, Node::Mark level) {
    if (node.mark >= level) return;
    const bool wasClean = node.mark == Node::Mark::clean;
    node.mark = level;
    if (!wasClean) return;  // its downstream was marked when it left clean
    if (node.reaction || node.listenerCount > 0) enqueue(node);
    for (Node* observer : node.observers) mark(*observer, Node::Mark::check);
}

void Graph::enqueue(Node& node) {
    if (node.queued) return;
    node.queued = true;
    queue_.push_back(&node);
}

void Graph::settle() noexcept {
    if (closing_) return;
    settling_ = true;
    std::size_t delivered = 0;
    for (;;) {
        while (head_ < queue_.size()) {
            Node* node = queue_[head_++];
            node->queued = false;
            if (node->disposed) continue;
            if (++delivered > deliveryLimit) {
                report(std::make_exception_ptr(
                    std::logic_error("state: values keep changing each other; pending notifications were dropped")));
                for (; head_ < queue_.size(); ++head_) queue_[head_]->queued = false;
                break;
            }
            deliver(*node);
        }
        queue_.clear();
        head_ = 0;
        // Disposers may change state again, hence the outer loop.
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            Node* candidate = candidates_[i];
            if (!candidate->disposed && unobserved(*candidate)) dispose(*candidate);
        }
        candidates_.clear();
        if (queue_.empty()) break;
    }
    graveyard_.clear();
    settling_ = false;
}

void Graph::deliver(Node& node) noexcept {
    try {
        refresh(node);
    } catch (...) {
        report(std::current_exception());
        return;
    }
    if (node.freshError) {
        node.freshError = false;
        report(node.error);
    }
    if (!node.hasPrevious) return;
    const Value previous = std::move(node.previous);
    node.hasPrevious = false;
    if (node.error) return;
    const Value next = node.value;
    ++node.notifying;
    // Listeners added meanwhile wait for the next change; removed ones leave a hole.
    const std::size_t count = node.listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        Listener* listener = node.listeners[i];
        if (!listener) continue;
        try {
            listener->call(previous.get(), next.get());
        } catch (...) {
            report(std::current_exception());
        }
    }
    if (--node.notifying == 0 && node.listenerHoles) {
        std::erase(node.listeners, nullptr);
        node.listenerHoles = false;
    }
}

void Graph::teardown(BuildContext* context) noexcept {
    if (!context || !context->alive) return;
    context->alive = false;
    for (auto& listener : context->listeners) unlisten(*listener);
    context->listeners.clear();
    auto disposers = std::move(context->disposers);
    for (auto action = disposers.rbegin(); action != disposers.rend(); ++action) {
        try {
            (*action)();
        } catch (...) {
            report(std::current_exception());
        }
    }
    // A notifier's destructor runs here, so its timers stop with its build.
    context->object.reset();
}

void Graph::detach(Node& watcher, Node& source) {
    auto& observers = source.observers;
    auto found = std::find(observers.begin(), observers.end(), &watcher);
    if (found != observers.end()) {
        *found = observers.back();
        observers.pop_back();
    }
    considerDisposal(source);
}

void Graph::detachAll(Node& node, std::vector<Edge>& edges) {
    for (const Edge& edge : edges) {
        if (edge.node) detach(node, *edge.node);
    }
    edges.clear();
}

void Graph::considerDisposal(Node& node) {
    if (node.recipe->autoDispose && !node.disposed && unobserved(node)) candidates_.push_back(&node);
}

void Graph::dispose(Node& node) {
    if (node.disposed) return;
    node.disposed = true;
    auto context = std::move(node.build);
    if (context) detachAll(node, context->stale);
    teardown(context.get());
    detachAll(node, node.sources);
    if (node.reaction) {
        auto found = reactions_.find(&node);
        graveyard_.push_back(std::move(found->second));
        reactions_.erase(found);
    } else {
        graveyard_.push_back(node.table->release(node));
    }
}

bool Graph::reusable(const std::shared_ptr<BuildContext>& context) {
    return context && context.use_count() == 1 && !context->weaklyHeld && context->alive && !context->object &&
           !context->hold && context->disposers.empty() && context->listeners.empty();
}

bool Graph::unobserved(const Node& node) {
    return node.observers.empty() && node.listenerCount == 0 && !node.reaction;
}

void Graph::close() noexcept {
    if (closing_) return;
    closing_ = true;
    std::vector<Node*> nodes;
    const auto collectAll = [&] {
        nodes.clear();
        singles_->collect(nodes);
        for (const auto& entry : families_) entry.second->collect(nodes);
        for (const auto& entry : reactions_) nodes.push_back(entry.second.get());
    };
    // Disposers may create values (never build them); repeat until every build is down.
    for (;;) {
        collectAll();
        std::erase_if(nodes, [](const Node* node) { return !node->build; });
        if (nodes.empty()) break;
        std::sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) { return a->builtAt > b->builtAt; });
        for (Node* node : nodes) {
            auto context = std::move(node->build);
            teardown(context.get());
        }
    }
    collectAll();
    for (Node* node : nodes) {
        for (Listener* listener : node->listeners) {
            if (listener) listener->node = nullptr;
        }
    }
    queue_.clear();
    candidates_.clear();
    graveyard_.clear();
    reactions_.clear();
    families_.clear();
    singles_->nodes.clear();
}

}  // namespace platform::state::detail
