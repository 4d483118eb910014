#pragma once

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

#include "app/core/models/session_records.h"
#include "app/session/instance/window_port.h"
#include "app/session/window/window_state.h"
#include "platform/state/state.h"
#include "platform/step_queue.h"

namespace corvala {

class AppInstance;

// The main window's state holder: it follows the window's events, sizes
// the window at sign-in and runs the login screens' relative size steps one
// at a time. While it lives the close button reports to it instead of
// closing the window.
class WindowStateNotifier : public platform::state::Notifier<WindowState> {
public:
    static constexpr int signedInWidth = 425;
    static constexpr double detailsWidth = 1225;
    static constexpr int minimumWidth = 425;
    static constexpr int minimumHeight = 450;
    static constexpr platform::Duration sizeStepPause{500};

    explicit WindowStateNotifier(platform::state::Ref& ref);
    ~WindowStateNotifier() override;

    // Sets the window's size, animated; without a height it keeps the current
    // one. Not queued: it takes over from a size change under way.
    void changeWindowSize(int width, std::optional<int> height = std::nullopt);
    // Queues a step that makes the window taller or lower by the pixels,
    // animated; completes when the step has run. A step starts 500 ms after
    // the one before it ended.
    QCoro::Task<> changeWindowSizeRel(WindowSizeAction action, int pixels);

    void onWindowEvent(WindowEvent event);

private:
    using Session = std::shared_ptr<AuthorizationData>;

    void signInChanged(const Session& previous, const Session& next);
    void onClose();
    void onResized();
    int signedInHeight() const;
    template <typename Change>
    void update(Change change) {
        WindowState next = state();
        change(next);
        setState(std::move(next));
    }

    AppInstance& instance_;
    WindowPort& window_;
    platform::StepQueue sizeSteps_{sizeStepPause};
};

inline const auto windowStateProvider =
    platform::state::notifier<WindowStateNotifier>({.name = "windowStateProvider"});

}  // namespace corvala
