#pragma once

// The untyped core of the state container: nodes, their dependency edges and
// the propagation of changes. Values are held as shared pointers to const
// objects of erased type; the typed layer (handle.h, declare.h) casts them
// back. Nothing here is meant to be used outside platform/state.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform::state {

class Ref;

namespace detail {

using Value = std::shared_ptr<const void>;
using Equal = bool (*)(const void*, const void*);

class Graph;
struct Node;
struct SourceIndex;

// Whether an assignment follows the value's notification rule or notifies regardless.
enum class Assign { byRule, force };

// How a handle's value is made. One recipe serves a plain handle or a whole
// family; a family passes the member's key, a plain handle passes null.
struct Recipe {
    std::function<Value(Ref& ref, const void* key)> build;
    Equal equal = nullptr;  // null: every new value notifies, equal or not
    bool autoDispose = false;
    std::string name;
};

struct Listener {
    std::function<void(const void* previous, const void* next)> call;
    Node* node = nullptr;  // set while registered
};

struct Edge {
    Node* node;
    Value pinned;  // the value the watcher was given; stays valid for the whole build
};

// One build of a node: what the builder registered (disposers, listeners,
// the notifier object) and the value it published. A new build gets a new
// context; the old one is marked dead, so late callers (a coroutine that
// resumes after its input changed, a disposed notifier) are ignored.
struct BuildContext : std::enable_shared_from_this<BuildContext> {
    BuildContext(Graph& graph, Node& node, std::shared_ptr<const Recipe> recipe);
    virtual ~BuildContext();

    Graph* graph;
    Node* node;                             // valid while alive
    std::shared_ptr<const Recipe> recipe;   // keeps the builder alive for coroutines still running
    bool alive = true;
    bool building = true;
    bool weaklyHeld = false;                // a WeakRef leads here: never reused for a later build
    Value current;                          // the value this build published last
    std::shared_ptr<void> object;           // the notifier, for notifier handles
    std::shared_ptr<const void> hold;       // a family key copied for a coroutine that outlives the node
    std::uint64_t runs = 0;                 // latest asynchronous run, to drop overtaken results
    std::vector<std::function<void()>> disposers;
    std::vector<std::unique_ptr<Listener>> listeners;
    std::vector<Edge> stale;                // sources of the previous build not yet watched again, or null
    std::unique_ptr<SourceIndex> index;     // finds a node in sources and stale once a build watches many
};

Ref& refOf(BuildContext& context);
BuildContext& contextOf(Ref& ref);
void requireAlive(const BuildContext& context);
// Publishes a value from a build: during the build it becomes the built
// value, afterwards it is assigned like a cell's. Ignored once the build is dead.
void commit(BuildContext& context, Value value);

// Where a node lives: the table of plain handles or one family's table.
struct TableBase {
    virtual ~TableBase() = default;
    virtual std::unique_ptr<Node> release(const Node& node) = 0;
    virtual void collect(std::vector<Node*>& into) const = 0;
};

struct Node {
    Node(std::shared_ptr<const Recipe> recipe, TableBase* table, const void* identity, const void* key);

    enum class Mark : std::uint8_t { clean, check, dirty };

    std::shared_ptr<const Recipe> recipe;
    TableBase* table;       // null for reactions
    const void* identity;   // the default recipe of the handle or family
    const void* key;        // the family key, null for plain handles

    Value value;
    std::exception_ptr error;
    Mark mark = Mark::dirty;
    bool updating = false;  // being checked or built: reaching it again is a cycle
    bool queued = false;
    bool disposed = false;
    bool reaction = false;
    bool freshError = false;
    bool hasPrevious = false;
    bool listenerHoles = false;
    Value previous;  // value before the first change not yet notified
    std::uint32_t notifying = 0;
    std::size_t listenerCount = 0;
    std::uint64_t builtAt = 0;

    std::vector<Edge> sources;        // what the current build watches, in order
    std::vector<Node*> observers;     // builds that watch this node
    std::vector<Listener*> listeners; // in subscription order; null holes while notifying
    std::shared_ptr<BuildContext> build;
};

class Graph {
public:
    Graph();
    ~Graph();
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // Every operation runs inside a batch; the outermost one delivers the
    // notifications and disposes what nobody uses any more.
    void begin();
    void end() noexcept;

    Node& single(const std::shared_ptr<const Recipe>& recipe);
    void overrideSingle(const Recipe* identity, std::shared_ptr<const Recipe> replacement);
    std::unique_ptr<TableBase>& familyTable(const Recipe* family) { return families_[family]; }
    // Takes a node made for a table and returns it; new auto-dispose nodes
    // are dropped at the end of the operation unless something uses them.
    Node& adopt(Node& node);

    Value read(Node& node);
    std::shared_ptr<void> object(Node& node);
    const void* watch(BuildContext& context, Node& source);
    void set(Node& node, Value value, Assign how = Assign::byRule);
    void commit(BuildContext& context, Value value);
    void invalidate(Node& node);

    void listen(Node& node, Listener& listener, bool fireNow);
    void listen(BuildContext& context, Node& node, std::unique_ptr<Listener> listener, bool fireNow);
    void unlisten(Listener& listener) noexcept;
    Node& react(std::shared_ptr<const Recipe> recipe);
    void dropReaction(Node& reaction) noexcept;

    // Tears every build down, newest first; the graph is unusable afterwards.
    void close() noexcept;

private:
    class SingleTable;

    void assign(Node& node, Value value, Assign how = Assign::byRule);
    void refresh(Node& node);
    void rebuild(Node& node);
    void changed(Node& node, Value previous);
    void mark(Node& node, Node::Mark level);
    void enqueue(Node& node);
    void settle() noexcept;
    void deliver(Node& node) noexcept;
    void teardown(BuildContext* context) noexcept;
    void detach(Node& watcher, Node& source);
    void detachAll(Node& node, std::vector<Edge>& edges);
    void considerDisposal(Node& node);
    void dispose(Node& node);
    static bool reusable(const std::shared_ptr<BuildContext>& context);
    static bool unobserved(const Node& node);

    std::thread::id owner_;
    std::unique_ptr<SingleTable> singles_;
    std::unordered_map<const Recipe*, std::unique_ptr<TableBase>> families_;
    std::unordered_map<const Node*, std::unique_ptr<Node>> reactions_;
    std::vector<Node*> queue_;
    std::size_t head_ = 0;
    std::vector<Node*> candidates_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::uint64_t builds_ = 0;
    int depth_ = 0;
    bool settling_ = false;
    bool closing_ = false;
};

class Batch {
public:
    explicit Batch(Graph& graph) : graph_(graph) { graph_.begin(); }
    ~Batch() { graph_.end(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    Graph& graph_;
};

}  // namespace detail
}  // namespace platform::state
