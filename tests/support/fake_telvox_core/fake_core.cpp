/*
 * Keeps the script and the journal of a fake core library. Tests set answers and actions per
 * symbol through the free functions; each call into the library arrives at FakeState::record,
 * which journals it, picks the answer and runs the action. All of this lives in one process-wide
 * FakeState guarded by its mutex, since calls may come from several threads. Because the state
 * outlasts a test, reset() has to run between tests.
 */
#include "tests/support/fake_telvox_core/fake_core.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

#include "telvox_core/runtime/diagnostics.h"
#include "tests/support/fake_telvox_core/fake_state.h"

namespace telvox_core::fake {

// A function-local static is built on first use, so it is ready even for static initialisers in
// other files that run earlier.
FakeState& state() {
    static FakeState instance;
    return instance;
}

// Made when the library loads, so that problems and releases are seen from
// the first call on.
[[maybe_unused]] const FakeState& loaded = state();

// Both observers take the mutex themselves, so code that holds it must not report a problem or
// release a handle. They capture this, which stays valid because the instance is never replaced.
FakeState::FakeState() {
    setProblemReporter([this](std::string_view problem) {
        const std::lock_guard lock(mutex_);
        problems_.emplace_back(problem);
    });
    handles().setReleaseObserver([this](const Handle& released) {
        const std::lock_guard lock(mutex_);
        releaseLog_.push_back(released.typeName());
    });
}

namespace {

constexpr std::string_view kClassPrefix = "telvox_pjproject_binds_";
constexpr std::string_view kSetAppState = "telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface";
constexpr std::string_view kClearAppState = "telvox_pjproject_binds_Endpoint_clearAppState__AppStateInterface";

// The class a `make` symbol constructs, if it is one.
std::optional<ObjectClass> madeClass(std::string_view symbol) {
    if (!symbol.starts_with(kClassPrefix)) return std::nullopt;
    symbol.remove_prefix(kClassPrefix.size());
    // The class name is what stands between the prefix and the first "_make":
    // "telvox_pjproject_binds_Call_make" yields "Call". A name that matches none of the candidates
    // below counts as no constructor.
    const auto end = symbol.find("_make");
    if (end == std::string_view::npos) return std::nullopt;
    const auto name = symbol.substr(0, end);
    for (auto candidate : {ObjectClass::Endpoint, ObjectClass::Account, ObjectClass::Call}) {
        if (objectClassName(candidate) == name) return candidate;
    }
    return std::nullopt;
}

}  // namespace

// Picks the answer in a fixed order: the next queued one, then the computed one, then the standing
// one, then a new object for a constructor, and finally the integer 0. With one queued and one
// standing answer, the first call gets the queued one and later calls the standing one.
Answer FakeState::record(Call call) {
    std::function<void(const Call&)> action;
    std::function<Answer(const Call&)> compute;
    std::optional<Answer> answer;
    {
        const std::lock_guard lock(mutex_);
        // Copied out under the lock, so the action can run after the lock is released even if
        // another thread replaces it or resets the fake meanwhile.
        if (const auto it = actions_.find(call.symbol); it != actions_.end()) action = it->second;
        // The emptied queue stays in the map after its last answer is taken, hence the check for
        // emptiness before falling through to the other sources.
        if (auto it = queued_.find(call.symbol); it != queued_.end() && !it->second.empty()) {
            answer = std::move(it->second.front());
            it->second.pop_front();
        } else if (const auto computed = computed_.find(call.symbol); computed != computed_.end()) {
            compute = computed->second;
        } else if (const auto always = always_.find(call.symbol); always != always_.end()) {
            answer = always->second;
        }
        // Journalled before the computed answer and the action run, so both already find this call
        // in calls().
        calls_.push_back(call);
    }
    // The real core registers and unregisters the receiver here; the fake
    // must too, or no callback would ever reach the host (or one would reach
    // a receiver that is gone).
    if (call.symbol == kSetAppState && call.arguments.size() == 2) {
        if (const auto* proxy = std::get_if<ProxyArgument>(&call.arguments[1])) events().setReceiver(proxy->receiver);
    }
    if (call.symbol == kClearAppState && call.arguments.size() == 2) {
        const auto* context = std::get_if<int64_t>(&call.arguments[0]);
        const auto* token = std::get_if<int64_t>(&call.arguments[1]);
        if (context && token) events().clearReceiver(static_cast<int32_t>(*context), static_cast<uint64_t>(*token));
    }
    // Outside the lock, so that the answer may look at what the fake recorded.
    if (compute) answer = compute(call);
    // Runs when this call's answer has been settled, so an answer the action sets for the same
    // symbol applies from the next call on.
    if (action) action(call);
    if (answer) return *answer;
    if (const auto made = madeClass(call.symbol)) return object(newObject(*made));
    return int64_t{0};
}

// Leaves the answer in place, unlike takeWaitAnswer: every handshake gets the same one until it is
// changed or reset.
std::optional<int32_t> FakeState::takeHandshakeAnswer() {
    const std::lock_guard lock(mutex_);
    return handshakeAnswer_;
}

// Each result is used once, in the order given; when none are left the caller gets nullopt.
std::optional<uint8_t> FakeState::takeWaitAnswer() {
    const std::lock_guard lock(mutex_);
    if (waitAnswers_.empty()) return std::nullopt;
    const uint8_t answer = waitAnswers_.front();
    waitAnswers_.pop_front();
    return answer;
}

// The answer is a factory, not a handle. Each delivery makes a new handle, so a standing answer
// can be given many times and each receiver releases its own.
Answer string(std::string value) {
    return std::function<telvox_handle()>([value] { return handles().make<StringHandle>(value); });
}

// Repeated deliveries make separate handles that refer to the same object.
Answer object(ObjectRef value) {
    return std::function<telvox_handle()>([value] { return handles().make<ObjectHandle>(value); });
}

Answer null() {
    return std::function<telvox_handle()>([] { return telvox_handle{nullptr}; });
}

ObjectRef newObject(ObjectClass objectClass) {
    // Counts on across classes and tests, since reset() does not touch it, so the first object
    // gets 1 and no serial is reused for a later one. Atomic because record() creates objects
    // outside the lock.
    static std::atomic<int32_t> serial{0};
    return ObjectRef::of(objectClass, ++serial);
}

void answerNext(std::string_view symbol, Answer answer) {
    auto& fake = state();
    const std::lock_guard lock(fake.mutex_);
    fake.queued_[std::string(symbol)].push_back(std::move(answer));
}

// Replaces an earlier standing answer for the symbol. It is not reached while answerWith has set a
// function for the same symbol.
void answerAlways(std::string_view symbol, Answer answer) {
    auto& fake = state();
    const std::lock_guard lock(fake.mutex_);
    fake.always_[std::string(symbol)] = std::move(answer);
}

void answerWith(std::string_view symbol, std::function<Answer(const Call&)> answer) {
    auto& fake = state();
    const std::lock_guard lock(fake.mutex_);
    fake.computed_[std::string(symbol)] = std::move(answer);
}

void onCall(std::string_view symbol, std::function<void(const Call&)> action) {
    auto& fake = state();
    const std::lock_guard lock(fake.mutex_);
    fake.actions_[std::string(symbol)] = std::move(action);
}

void answerHandshake(int32_t answer) {
    auto& fake = state();
    const std::lock_guard lock(fake.mutex_);
    fake.handshakeAnswer_ = answer;
}

void answerWaits(std::vector<uint8_t> results) {
    auto& fake = state();
    const std::lock_guard lock(fake.mutex_);
    // Appends to the results not yet used, so two calls with one result each serve both in turn.
    fake.waitAnswers_.insert(fake.waitAnswers_.end(), results.begin(), results.end());
}

std::vector<Call> calls() {
    auto& fake = state();
    const std::lock_guard lock(fake.mutex_);
    return fake.calls_;
}

std::vector<Call> calls(std::string_view symbol) {
    std::vector<Call> matching;
    // Iterates over a copy of the journal, so moving entries out of it leaves the recorded calls
    // intact.
    for (auto& call : calls()) {
        if (call.symbol == symbol) matching.push_back(std::move(call));
    }
    return matching;
}

std::size_t liveHandles() {
    return handles().liveCount();
}

// Comes from the handle table's own counts, which reset() does not clear, whereas releaseLog()
// starts empty again. A type never released counts as 0.
std::size_t releases(const std::string& typeName) {
    const auto counts = handles().releaseCounts();
    const auto it = counts.find(typeName);
    return it == counts.end() ? 0 : it->second;
}

std::vector<std::string> releaseLog() {
    auto& fake = state();
    const std::lock_guard lock(fake.mutex_);
    return fake.releaseLog_;
}

std::vector<std::string> problems() {
    auto& fake = state();
    const std::lock_guard lock(fake.mutex_);
    return fake.problems_;
}

EventSink& events() {
    return telvox_core::events();
}

void reset() {
    auto& fake = state();
    {
        const std::lock_guard lock(fake.mutex_);
        fake.calls_.clear();
        fake.queued_.clear();
        fake.always_.clear();
        fake.computed_.clear();
        fake.actions_.clear();
        fake.problems_.clear();
        fake.releaseLog_.clear();
        fake.handshakeAnswer_.reset();
        fake.waitAnswers_.clear();
    }
    // Done after the lock is released, like the other calls to the event sink. It drops the
    // receiver of the finished test, so that a late event does not reach it.
    events().setReceiver(nullptr);
}

}  // namespace telvox_core::fake
