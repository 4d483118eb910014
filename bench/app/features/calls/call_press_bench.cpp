// The call button's press with 50,000 directory contacts: from the click
// until the call is handed to the call-control port (whose fake only
// journals it), the directory searched on the GUI thread. The number is one
// no contact has, so every contact is looked at. Goal: at most 5 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/features/calls/screens/call_buttons.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/contacts/state/directory.h"
#include "bench/support/directory.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

namespace {

constexpr int directorySize = 50000;

void pressTheCallButton(benchmark::State& run) {
    test_support::RecordedLog log;
    test_support::ScreenFixture screen;
    screen.scope().set(corvala::persistentContactsProvider, corvala::sharedList(bench::domainDirectory(directorySize, "example.test")));
    auto* call = new corvala::CallControlIcon(screen.scope(), true);
    screen.mount(call, QSize(56, 56));
    for (auto _ : run) {
        run.PauseTiming();
        screen.scope().set(corvala::dialNumberProvider, std::string("99999999"));
        screen.calls.calls.clear();
        run.ResumeTiming();
        call->click();
    }
    if (screen.calls.calls != std::vector<std::string>{"makeCall(sip:99999999@example.test)"}) {
        run.SkipWithError("the press placed no call");
    }
}
BENCHMARK(pressTheCallButton)->Unit(benchmark::kMillisecond);

}  // namespace
