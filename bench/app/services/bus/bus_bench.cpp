// The event bus against a broker of its own on loopback (started and stopped
// here with tests/peers/rabbitmq/broker.sh): 10,000 "StateOperator" events
// published by the session until the PBX's side has read the last, and
// 10,000 commands sent by the PBX's side from a thread of its own, each
// timed from its publish to its handler on the main thread.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/services/bus/amqp_session.h"
#include "app/services/bus/bus_messages.h"
#include "pbx_broker_side.h"
#include "tests/support/event_loop.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace corvala;
using test_support::PbxBrokerSide;

// Loop bound for both senders and the exact count each receiving side waits for, so changing it
// here keeps the two ends in step.
constexpr int messageCount = 10000;
// The consumer's queue and routing key and the sender's routing key all derive from this one
// value; commands sent under another login's key would not match the key given to the queue.
const std::string login = "bench@example.test";

// Returns only after the session has signalled that it consumes, so a benchmark's clock starts
// with the consumer in place; throws if the signal does not come before the wait gives up.
std::unique_ptr<AmqpSession> consumingSession(QObject& receiver) {
    auto session = std::make_unique<AmqpSession>(
        PbxBrokerSide::address(), OperatorQueue{operatorQueueName(login), commandExchange, operatorRoutingKey(login)});
    bool consuming = false;
    QObject::connect(session.get(), &AmqpSession::consuming, &receiver, [&] { consuming = true; });
    if (!test_support::waitUntil([&] { return consuming; })) throw std::runtime_error("no consumer");
    return session;
}

void BM_PublishTenThousandOperatorStates(benchmark::State& state) {
    PbxBrokerSide pbx;
    QObject receiver;
    auto session = consumingSession(receiver);
    const auto body = *qvtEnvelope(
        "eyJraWQiOiJiZW5jaCJ9.e30.sig", operatorStatePayload(login, "online"));
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < messageCount; ++i) session->publish(qvtEventsExchange, body);
        // Reading starts after the last publish call, so the time covers both phases. The bodies
        // are identical, so the comparison catches a lost or altered event but not a changed
        // order.
        for (int i = 0; i < messageCount; ++i) {
            if (pbx.nextEvent() != body) {
                state.SkipWithError(("event " + std::to_string(i) + " missing").c_str());
                return;
            }
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        state.counters["events_per_s"] = messageCount / took.count();
    }
}
BENCHMARK(BM_PublishTenThousandOperatorStates)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConsumeTenThousandCommands(benchmark::State& state) {
    QObject receiver;
    auto session = consumingSession(receiver);
    std::vector<double> delaysUs;
    delaysUs.reserve(messageCount);
    // Each body is the sender's steady_clock tick count in decimal. Both threads share that clock
    // within one process, so the difference is a true delay: with nanosecond ticks, sent at
    // 5,000,000 and handled at 5,250,000 gives 250 us. Time spent queued for the main thread
    // counts too.
    QObject::connect(session.get(), &AmqpSession::delivered, &receiver, [&](const QByteArray& body) {
        const auto sent = Clock::time_point(Clock::duration(std::stoll(body.toStdString())));
        delaysUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    });
    for (auto _ : state) {
        const auto start = Clock::now();
        // The broker side is made inside the thread that uses it, leaving the main thread free to
        // run the handlers. Its setup counts towards the rate but not the delays.
        std::thread pbxThread([] {
            PbxBrokerSide pbx;
            for (int i = 0; i < messageCount; ++i)
                pbx.sendCommand(operatorRoutingKey(login), std::to_string(Clock::now().time_since_epoch().count()));
        });
        const bool all = test_support::waitUntil([&] { return delaysUs.size() == messageCount; },
                                                std::chrono::seconds(120));
        // Joined before the early return below, because destroying a joinable std::thread ends the
        // process.
        pbxThread.join();
        const std::chrono::duration<double> took = Clock::now() - start;
        if (!all) {
            state.SkipWithError(("only " + std::to_string(delaysUs.size()) + " commands arrived").c_str());
            return;
        }
        state.SetIterationTime(took.count());
        // Sorting makes the percentiles plain lookups: of 10,000 delays, index 5,000 is the median
        // and index 9,900 the 99th percentile.
        std::ranges::sort(delaysUs);
        state.counters["commands_per_s"] = messageCount / took.count();
        state.counters["delay_p50_us"] = delaysUs[delaysUs.size() / 2];
        state.counters["delay_p99_us"] = delaysUs[delaysUs.size() * 99 / 100];
        state.counters["delay_max_us"] = delaysUs.back();
    }
    session->tearDown();
}
// The delays are not cleared between iterations and the wait needs an exact count, so the body
// relies on this single iteration.
BENCHMARK(BM_ConsumeTenThousandCommands)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Made before the benchmarks run and, as a local declared after the application, destroyed
    // before it.
    test_support::OwnBroker broker(test_support::runBrokerDir);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
