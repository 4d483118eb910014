#include "app/session/window/window_state_notifier.h"

#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/instance/tray.h"
#include "app/session/window/details_panel.h"
#include "platform/core/console.h"

namespace corvala {
namespace {

WindowSize sizeOf(QSize size) { return {static_cast<double>(size.width()), static_cast<double>(size.height())}; }

}  // namespace

WindowStateNotifier::WindowStateNotifier(platform::state::Ref& ref)
    : Notifier(ref, WindowState{}), instance_(AppInstance::current()), window_(instance_.window()) {
    window_.setEventHandler([this](WindowEvent event) { onWindowEvent(event); });
    window_.setPreventClose(true);
    ref.listen(
        authorizationDataProvider,
        [this](const Session* previous, const Session& next) { signInChanged(previous ? *previous : nullptr, next); },
        platform::state::Fire::immediately);
}

WindowStateNotifier::~WindowStateNotifier() {
    window_.setEventHandler(nullptr);
    window_.setPreventClose(false);
}

int WindowStateNotifier::signedInHeight() const { return static_cast<int>(instance_.minWindowHeight()); }

void WindowStateNotifier::signInChanged(const Session& previous, const Session& next) {
    if (!next) return;
    const bool isOperator = next->isOperator;
    ref().set(detailsWidthProvider, detailsWidth);
    ref().set(detailsProvider, std::optional(isOperator ? DetailsView::webview : DetailsView::empty));
    window_.setPreventClose(true);
    // An operator's window keeps the size it was given while they stay signed in.
    if (!previous || !isOperator) changeWindowSize(signedInWidth, signedInHeight());
    window_.setResizable(true);
    window_.setMinimumSize(minimumWidth, minimumHeight);
    window_.setMaximizable(isOperator);
}

void WindowStateNotifier::changeWindowSize(int width, std::optional<int> height) {
    window_.animateSize(width, height.value_or(window_.size().height()));  // runs on by itself
}

// Holds no keepAlive: the state would outlive its window while a step's
// animation runs. Nothing here is touched after the step; a notifier that
// goes takes its queue, and the steps still waiting fail, along with it.
QCoro::Task<> WindowStateNotifier::changeWindowSizeRel(WindowSizeAction action, int pixels) {
    platform::StepQueue::Step step = [this, action, pixels] {
        const QSize size = window_.size();
        return window_.animateSize(size.width(),
                                   size.height() + (action == WindowSizeAction::expand ? pixels : -pixels));
    };
    auto running = sizeSteps_.run(std::move(step));
    co_await std::move(running);
}

void WindowStateNotifier::onWindowEvent(WindowEvent event) {
    const std::string name(windowEventTable.toWire(event).value_or(""));
    update([&](WindowState& next) { next.latestEvent = name; });
    platform::printLine("onWindowEvent " + name);

    switch (event) {
        case WindowEvent::close:
            onClose();
            break;
        case WindowEvent::focus:
        case WindowEvent::blur:
            update([&](WindowState& next) { next.isFocused = event == WindowEvent::focus; });
            break;
        case WindowEvent::maximize:
            instance_.rebuildTray();
            if (ref().read(isDetailsPanelHidden)) ref().set(isDetailsPanelHidden, false);
            update([](WindowState& next) { next.isMaximized = true; });
            break;
        case WindowEvent::unmaximize:
            instance_.rebuildTray();
            update([](WindowState& next) { next.isMaximized = false; });
            changeWindowSize(signedInWidth, signedInHeight());
            ref().set(isDetailsPanelHidden, true);
            break;
        case WindowEvent::minimize:
        case WindowEvent::restore:
            instance_.rebuildTray();
            update([&](WindowState& next) { next.isMinimized = event == WindowEvent::minimize; });
            break;
        case WindowEvent::resize:
            update([&](WindowState& next) { next.size = sizeOf(window_.size()); });
            break;
        case WindowEvent::resized:
            onResized();
            break;
        case WindowEvent::move:
        case WindowEvent::moved:
            update([&](WindowState& next) {
                const QPoint corner = window_.position();
                next.position = {static_cast<double>(corner.x()), static_cast<double>(corner.y())};
            });
            break;
        case WindowEvent::enterFullScreen:
            instance_.rebuildTray();
            update([](WindowState& next) { next.isFullscreen = true; });
            break;
        case WindowEvent::leaveFullScreen:
            update([](WindowState& next) { next.isFullscreen = false; });
            break;
        case WindowEvent::show:
        case WindowEvent::hide:
            instance_.rebuildTray();
            break;
    }
}

void WindowStateNotifier::onClose() {
    instance_.rebuildTray();
    if (!ref().read(authorizationDataProvider)) {
        instance_.shutdown();  // runs on by itself
    } else if (Tray::isAvailable()) {
        window_.hide();
    } else {
        // Without a tray a hidden window could not be brought back.
        window_.minimize();
    }
}

void WindowStateNotifier::onResized() {
    if (window_.isFullScreen() || window_.isMaximized()) return;
    const QSize size = window_.size();
    update([&](WindowState& next) { next.size = sizeOf(size); });
    // The user widened the window. The program's own animated size changes
    // pass through the widths between, and whoever starts one decides the
    // panel: a narrowing from the panel's width would show it again.
    if (window_.isAnimatingSize()) return;
    if (size.width() > signedInWidth && ref().read(isDetailsPanelHidden)) ref().set(isDetailsPanelHidden, false);
}

}  // namespace corvala
