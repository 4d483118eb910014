/*
 * Runs file-transfer windows as child windows of a ChatWindows host and names them to callers by
 * handles counted up here. One shared Windows record holds the entries and the unfinished
 * coroutines; the returned object and each coroutine own it jointly, so it outlives whichever ends
 * first. showWindow reuses an open entry or adds one and launches start, which fills in the
 * child's id. notify and isWindowActive look the entry up by handle, and a status sent before the
 * id is known is dropped.
 */
#include "app/features/file_transfer/state/child_file_transfer_windows.h"

#include <QCoro/QCoroTask>
#include <algorithm>
#include <list>
#include <map>

#include "app/core/window_protocol/window_methods.h"

namespace corvala {

namespace {

struct Window {
    FileTarget target;
    // The child's id once it connected; none while it starts, and for good
    // when it could not start.
    std::optional<int> windowId;
    bool starting = true;
};

struct Windows {
    std::shared_ptr<ChatWindows> host;
    FileTransferWindowLook look;
    std::map<int, Window> byHandle;
    int lastHandle = 0;
    std::list<QCoro::Task<>> running;

    // Once the start is over, the host's list of open ids decides, so a child the user closed
    // counts as closed although its entry stays in byHandle.
    bool isOpen(const Window& window) const {
        if (window.starting) return true;
        if (!window.windowId) return false;
        const auto ids = host->openWindowIds();
        return std::find(ids.begin(), ids.end(), *window.windowId) != ids.end();
    }

    // Finished tasks are swept out on each call, and a task that completed without suspending is
    // not stored at all.
    void keep(QCoro::Task<> task) {
        running.remove_if([](const QCoro::Task<>& done) { return done.isReady(); });
        if (!task.isReady()) running.push_back(std::move(task));
    }
};

// Entries are never erased, so at(handle) still finds this one after each await. The arguments are
// taken by value because the coroutine outlives the call that made it.
QCoro::Task<> start(std::shared_ptr<Windows> windows, int handle) {
    const FileTarget target = windows->byHandle.at(handle).target;
    std::optional<int> windowId;
    try {
        windowId = co_await windows->host->open(target.toJson().dump());
        // Stored before present is awaited, so notify can already reach the child while it is
        // being shown.
        windows->byHandle.at(handle).windowId = windowId;
        co_await windows->host->present(*windowId, windows->look.frame(), windows->look.title(target.file.name));
    } catch (const std::exception&) {
        // A window that did not start or closed while starting is simply not open.
    }
    // Reached after a failure too: an entry left without an id then counts as closed, and the next
    // showWindow for the target starts a new window.
    windows->byHandle.at(handle).starting = false;
}

QCoro::Task<> bringUp(std::shared_ptr<Windows> windows, int windowId) {
    try {
        co_await windows->host->bringUp(windowId);
    } catch (const std::exception&) {
    }
}

QCoro::Task<> push(std::shared_ptr<Windows> windows, int windowId, std::string status) {
    try {
        auto pushed = windows->host->invoke(windowId, window_methods::fileTransferStateChanged.wireName(), std::move(status));
        co_await std::move(pushed);
    } catch (const std::exception&) {
        // A window that is closing or has no handler yet asks for the state itself.
    }
}

class ChildFileTransferWindows final : public FileTransferWindows {
public:
    explicit ChildFileTransferWindows(std::shared_ptr<Windows> windows) : windows_(std::move(windows)) {}
    // Tasks still running keep what they need and end on their own.
    ~ChildFileTransferWindows() override { windows_->running.clear(); }

    std::optional<int> showWindow(const FileTarget& target) override {
        for (const auto& [handle, window] : windows_->byHandle) {
            // A closed entry is passed over, not revived: a target whose window 1 was closed gets
            // a new handle, such as 2.
            if (window.target != target || !windows_->isOpen(window)) continue;
            if (window.windowId) windows_->keep(bringUp(windows_, *window.windowId));
            return handle;
        }
        const int handle = ++windows_->lastHandle;
        // The entry must exist before start is called, because a QCoro task runs at once up to its
        // first suspension and reads the entry straight away.
        windows_->byHandle.emplace(handle, Window{.target = target, .windowId = std::nullopt, .starting = true});
        windows_->keep(start(windows_, handle));
        return handle;
    }

    void notify(int handle, const FileTransferStatus& status) override {
        const auto found = windows_->byHandle.find(handle);
        if (found == windows_->byHandle.end() || !found->second.windowId || !windows_->isOpen(found->second)) return;
        windows_->keep(push(windows_, *found->second.windowId, window_methods::fileTransferStateChanged.encodeArg(status)));
    }

    bool isWindowActive(int handle) const override {
        const auto found = windows_->byHandle.find(handle);
        return found != windows_->byHandle.end() && windows_->isOpen(found->second);
    }

private:
    std::shared_ptr<Windows> windows_;
};

}  // namespace

std::shared_ptr<FileTransferWindows> childFileTransferWindows(std::shared_ptr<ChatWindows> windows,
                                                              FileTransferWindowLook look) {
    auto state = std::make_shared<Windows>();
    state->host = std::move(windows);
    state->look = std::move(look);
    return std::make_shared<ChildFileTransferWindows>(std::move(state));
}

}  // namespace corvala
