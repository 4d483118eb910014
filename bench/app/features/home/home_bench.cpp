// The home page (offscreen), with 50,000 contacts in the persistent list and
// every directory answered at once:
// - BM_SessionToFirstFrame: from setting the session to the page's first
//   painted frame; goal at most 150 ms;
// - BM_IdleResident: resident memory of the process with the signed-in page
//   shown and idle (counter rss_mb);
// - BM_BlinkCpu: the GUI thread's CPU while the unread marker blinks (one
//   marker shown under the page, as a contact group's header shows it), in
//   percent of one core over 3 s of wall time; goal at most 2 %.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <fstream>

#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/screens/message.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/home/screens/home.h"
#include "app/session/account/domain.h"
#include "app/session/account/pellix.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "bench/support/directory.h"
#include "bench/support/process_meters.h"
#include "tests/support/main_instance.h"
#include "tests/support/screen_fixture.h"

using namespace corvala;

namespace {

namespace state = platform::state;

std::vector<state::Override> quietPbx() {
    const auto noGroups = state::AsyncValue<AddressGroupList>::ofData(sharedList<nimbo::AddressGroup>());
    return {domainUserContactGroupsProvider.overrideWithValue(
                state::AsyncValue<UserGroupList>::ofData(sharedList<nimbo::ContactUsersGroup>())),
            personalContactGroupsProvider.overrideWithValue(noGroups),
            domainContactGroupsProvider.overrideWithValue(noGroups),
            domainSettingsProvider.overrideWithValue(
                state::AsyncValue<std::optional<nimbo::DomainSettings>>::ofData(std::nullopt)),
            userSettingsProvider.overrideWithValue(
                state::AsyncValue<std::optional<nimbo::User>>::ofData(nimbo::User{.pin = "4711"})),
            pellixAuthProvider.overrideWithValue(
                state::AsyncValue<std::optional<nimbo::SuccessfulAuthResponse>>::ofData(std::nullopt))};
}

// A signed-out window holding the 50,000 contacts, with a host for the page.
struct Window {
    test_support::MainInstance main;
    test_support::ScreenFixture screen{test_support::SignedIn::user, "en", quietPbx()};
    std::shared_ptr<AuthorizationData> session = screen.scope().read(authorizationDataProvider);
    QWidget* host = new QWidget;
    QVBoxLayout* column = new QVBoxLayout(host);
    Home* home = nullptr;

    Window() {
        column->setContentsMargins(0, 0, 0, 0);
        screen.scope().set(persistentContactsProvider, sharedList(bench::domainDirectory(50000, "example.test")));
        screen.mount(host, QSize(425, 800));
    }
    // Sets the session and shows the page; returns once it is painted.
    void signIn() {
        screen.scope().set(authorizationDataProvider, session);
        home = new Home(screen.scope());
        column->addWidget(home);
        QApplication::processEvents();
        host->repaint();
    }
    void signOut() {
        delete home;
        home = nullptr;
        screen.scope().set(authorizationDataProvider, nullptr);
        QApplication::processEvents();
    }
};

void BM_SessionToFirstFrame(benchmark::State& run) {
    Window window;
    window.signOut();
    for (auto _ : run) {
        window.signIn();
        run.PauseTiming();
        window.signOut();
        run.ResumeTiming();
    }
}
BENCHMARK(BM_SessionToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_IdleResident(benchmark::State& run) {
    Window window;
    for (auto _ : run) {
        QApplication::processEvents();
        run.counters["rss_mb"] = bench::residentMegabytes();
    }
}
BENCHMARK(BM_IdleResident)->Iterations(1);

void BM_BlinkCpu(benchmark::State& run) {
    Window window;
    window.signOut();
    window.signIn();
    window.column->addWidget(new MessagesDisplay(window.screen.scope(), 3, {}));
    window.screen.scope().notifier(chatsProvider)->unreadMessagesControl("chat-1", 3);
    for (auto _ : run) {
        const double cpuBefore = bench::threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        QEventLoop idle;
        QTimer::singleShot(3000, &idle, &QEventLoop::quit);
        idle.exec();
        run.counters["cpu_percent"] = 100.0 * (bench::threadCpuMs() - cpuBefore) / static_cast<double>(wall.elapsed());
    }
}
BENCHMARK(BM_BlinkCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
