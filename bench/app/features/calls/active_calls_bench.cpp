// The GUI thread's CPU while the active calls panel shows two calls in
// conversation, one of them recorded: each call's talk time ticks once a
// second on the real clock and the recorded call's dot beats. Measured over
// 10 s of the running event loop as the thread's own CPU time, on the
// offscreen platform (raster painting, no window system). Goal: at most 3 %
// of one core. The run without recording shows the dot's share.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <ctime>

#include "app/features/calls/screens/active_call_tile.h"
#include "app/features/calls/screens/active_calls_expansion_panel.h"
#include "app/features/calls/screens/heartbeat_dot.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/talk_timer.h"
#include "app/ui/styles/animation.h"
#include "platform/overlays/context_menu_host.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

namespace {

constexpr auto measuredSpan = std::chrono::seconds(10);

std::chrono::nanoseconds guiThreadCpu() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void twoCallsInConversation(benchmark::State& run) {
    const bool recording = run.range(0) != 0;
    test_support::RecordedLog log;
    test_support::ScreenFixture screen(test_support::SignedIn::callOperator);
    styles::setInstantAnimations(false);  // the dot fades in as in the program
    auto& scope = screen.scope();
    using enum telvox::PjsipInvState;
    const std::vector<corvala::CallState> calls{
        {.callId = 1, .callType = corvala::CallType::inc, .talkTime = 125, .state = pjsipInvStateConfirmed,
         .isRecording = recording},
        {.callId = 2, .callType = corvala::CallType::out, .talkTime = 3, .hold = true, .state = pjsipInvStateConfirmed},
    };
    for (const auto& call : calls) scope.set(corvala::callStateProvider(call.callId), call);
    scope.set(corvala::callIdsProvider, std::vector<int>{1, 2});

    auto* column = new QVBoxLayout;
    column->addStretch();
    auto* panel = new corvala::ActiveCallsExpansionPanel(scope);
    column->addWidget(panel);
    auto* page = new QWidget;
    page->setLayout(column);
    screen.mount(new platform::overlays::ContextMenuHost(page), QSize(test_support::mainColumnWidth, 400));
    for (const auto& call : calls) scope.read(corvala::talkTimerProvider(call.callId));

    for (auto _ : run) {
        QEventLoop loop;
        QTimer::singleShot(measuredSpan, &loop, &QEventLoop::quit);
        const auto before = guiThreadCpu();
        loop.exec();
        const auto used = guiThreadCpu() - before;
        run.SetIterationTime(std::chrono::duration<double>(used).count());
        run.counters["gui_cpu_percent"] = 100.0 * std::chrono::duration<double>(used).count() /
                                          std::chrono::duration<double>(measuredSpan).count();
    }

    const auto tiles = panel->tiles();
    if (tiles.size() != 2 || tiles.front()->recordingDot()->isBeating() != recording) {
        run.SkipWithError("the panel did not show both calls, the recorded one beating");
    }
    if (scope.read(corvala::callStateProvider(1)).talkTime < 125 + 9) run.SkipWithError("the talk time did not tick");
}
BENCHMARK(twoCallsInConversation)
    ->ArgName("recording")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
