// The sign-in a user waits for: from the Login press on a filled form to the
// form's state saying it signed in (the login screen then leaves for the home
// screen), against the fake PBX over HTTPS and kamailio as the registrar,
// through the real SIP core. Each press is made on a fresh login form after a
// sign-out, as after a logout.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>

#include "tests/app/features/sign_in/state/sign_in_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace corvala;

// The sign-in tests' world, made outside a test.
class SignInWorld : public auth::SignInFixture {
public:
    using SignInFixture::open;
    using SignInFixture::scope;
    using SignInFixture::type;
    using SignInFixture::registrar;
    using SignInFixture::SetUpTestSuite;
    using SignInFixture::TearDownTestSuite;
    void TestBody() override {}
};

SignInWorld* world = nullptr;

void BM_LoginPressToHome(benchmark::State& state) {
    for (auto _ : state) {
        auth::LoginNotifier& login = world->open();
        world->type("supervisor", "demo", world->registrar.address());
        const auto start = Clock::now();
        login.auth();
        if (!test_support::waitUntil([&] { return login.state().signedIn; })) state.SkipWithError("no home screen");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        test_support::awaitTask(world->scope().notifier(appStateControllerProvider)->logout());
    }
}
BENCHMARK(BM_LoginPressToHome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SignInWorld::SetUpTestSuite();
    {
        SignInWorld running;
        world = &running;
        benchmark::RunSpecifiedBenchmarks();
        world = nullptr;
    }
    SignInWorld::TearDownTestSuite();
    return 0;
}
