// 256 MiB sent by one main window to another through the test relay on
// loopback: the offer and answer go straight from one window's registry to
// the other's, the bytes go through the relay and land in a temporary
// downloads folder. Reports the rate and the process's peak resident memory.
//
// A peer's messages beside a registry of 1,000 and 100,000 earlier offers
// (all declined, as a window was open): one more new offer, and a message
// for one of the registered offers.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>

#include "app/core/logging/app_log.h"
#include "app/core/logging/window_log.h"
#include "app/features/chats/state/chat_environment.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/file_transfer/state/file_transfer_manager.h"
#include "app/features/file_transfer/state/file_transfer_notifier.h"
#include "app/features/file_transfer/state/file_transfer_windows.h"
#include "app/session/instance/instance_handles.h"
#include "platform/state/state.h"

using namespace corvala;

namespace {

// A multiple of the 1 MiB block written below, so 256 whole blocks give a file of exactly this
// size; the reported rate is computed from it too.
constexpr qint64 fileBytes = 256LL * 1024 * 1024;

// Hands one window's MESSAGEs to the other window's registry, a turn of the
// event loop later, as the SIP account would; opens every window asked for.
struct Link final : ChatSender, FileTransferWindows, std::enable_shared_from_this<Link> {
    // The name the receiving registry is told the message came from; set before the first event
    // loop turn that can deliver one.
    std::string from;
    // Not owned. Null until both windows exist and again before they are torn down; a message that
    // comes due while it is null is dropped.
    platform::state::Scope* to = nullptr;
    int windows = 0;

    void sendMessage(const std::string&, const std::string&, const std::string& body) override {
        // The lambda holds a shared pointer to the link and its own copy of the body, so both
        // outlive the caller. The target is read when the timer fires, not when the message is
        // sent, which is why clearing it also stops messages already queued. The link has to be
        // owned by a shared_ptr for shared_from_this to work.
        QTimer::singleShot(0, [self = shared_from_this(), body] {
            if (self->to) self->to->notifier(fileTransferManagerProvider)->incomingTransferMessage(self->from, body);
        });
    }
    // Each call yields a new window id, starting at 1.
    std::optional<int> showWindow(const FileTarget&) override { return ++windows; }
    void notify(int, const FileTransferStatus&) override {}
    bool isWindowActive(int) const override { return false; }
};

// A transfer window that stays open; messages go nowhere.
struct OpenWindow final : ChatSender, FileTransferWindows {
    void sendMessage(const std::string&, const std::string&, const std::string&) override {}
    std::optional<int> showWindow(const FileTarget&) override { return 1; }
    void notify(int, const FileTransferStatus&) override {}
    bool isWindowActive(int) const override { return true; }
};

// Builds the scope of one signed-in main window. The same link object is its message sender and
// its window opener, so Peer must derive from both interfaces. The peer's name is entered as the
// one known contact, and relay becomes the session's proxy address.
template <typename Peer>
std::unique_ptr<platform::state::Scope> window(const std::shared_ptr<Peer>& link, const std::string& peer,
                                               const std::string& relay, const QString& downloads) {
    Contact contact;
    contact.name = peer;
    auto scope = std::make_unique<platform::state::Scope>(std::vector<platform::state::Override>{
        mainWindowFileTransfers(),
        chatEnvironmentProvider.overrideWithValue(std::make_shared<const ChatEnvironment>(ChatEnvironment{.sender = link})),
        fileTransferWindowsProvider.overrideWithValue(std::shared_ptr<FileTransferWindows>(link)),
        downloadsFolderProvider.overrideWithValue(std::function<std::string()>([downloads] { return downloads.toStdString(); })),
        userContactsByNameProvider.overrideWithValue(contactsByNameOf({{peer, contact}}))});
    scope->set(langProvider, std::string("en"));
    auto session = std::make_shared<AuthorizationData>();
    session->domainName = "x.test";
    session->applicationProxy = relay;
    scope->set(authorizationDataProvider, session);
    return scope;
}

// The transfers log a line per chunk; kept, they would count as the
// transfer's memory.
class DroppedLines final : public logging::LogOutput {
public:
    void output(const std::vector<std::string>&) override {}
};

// On Linux ru_maxrss is in KiB. It is a high-water mark for the whole process, so it does not fall
// when an iteration frees its windows.
long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void sendThroughRelay(benchmark::State& run) {
    QProcess relayProcess;
    relayProcess.start(FILE_RELAY, {});
    QByteArray out;
    while (!out.contains("ready\n") && relayProcess.waitForReadyRead(10000)) out += relayProcess.readAllStandardOutput();
    // The relay's first output line holds its address after ten leading characters: left() cuts
    // the line, mid(10) drops that prefix.
    const std::string relay = out.left(out.indexOf('\n')).mid(10).toStdString();

    QTemporaryDir folder;
    const QString path = folder.path() + "/out.bin";
    {
        // The inner block closes the file before the transfer starts, so buffered data has been
        // written out by then.
        QFile source(path);
        source.open(QIODevice::WriteOnly);
        const QByteArray block(1024 * 1024, 'x');
        for (qint64 written = 0; written < fileBytes; written += block.size()) source.write(block);
    }
    for (auto _ : run) {
        const QString downloads = folder.path() + "/in";
        auto toSender = std::make_shared<Link>();
        auto toReceiver = std::make_shared<Link>();
        // The links cross: the sender's window sends through toReceiver, whose target is the
        // receiver's scope, and the other way round. The targets can be set only once both scopes
        // exist.
        auto sender = window(toReceiver, "102", relay, downloads);
        auto receiver = window(toSender, "101", relay, downloads);
        toReceiver->from = "101";
        toReceiver->to = receiver.get();
        toSender->from = "102";
        toSender->to = sender.get();
        const auto target = std::static_pointer_cast<FileTransferManager>(sender->notifier(fileTransferManagerProvider))
                                ->offerFile("102", path.toStdString());
        // Link queues messages on a zero timer, so the offer reaches the receiver's registry in
        // this turn, before the receiver is told to negotiate.
        QCoreApplication::processEvents();
        // The receiver's key for the same transfer: the peer is now the sender, 101, and the hash
        // is taken from the offered target.
        const FileTarget received{.toId = "101", .transferType = FileTransferType::recieve, .md5 = target.md5};
        receiver->notifier(fileTransferProvider(received))->startSipNegotiation();
        // Any state besides these three ends the wait, so a failed transfer leaves the loop as
        // well; success is checked separately afterwards.
        auto done = [&] {
            const auto state = receiver->read(fileTransferProvider(received)).transferState;
            return state != FileTransferState::approving && state != FileTransferState::connectingToProxy &&
                   state != FileTransferState::transferring;
        };
        while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (receiver->read(fileTransferProvider(received)).transferState != FileTransferState::transferred) {
            run.SkipWithError("the transfer did not complete");
            break;
        }
        run.PauseTiming();
        // Cleared before the scopes go, since a message still queued keeps its link alive and
        // would otherwise reach a destroyed scope in a later event loop turn.
        toSender->to = nullptr;
        toReceiver->to = nullptr;
        sender.reset();
        receiver.reset();
        QDir(downloads).removeRecursively();
        run.ResumeTiming();
    }
    run.SetBytesProcessed(run.iterations() * fileBytes);
    run.counters["peak_rss_MiB"] = static_cast<double>(peakResidentKiB()) / 1024;
    relayProcess.kill();
    relayProcess.waitForFinished();
}


// Builds the offer's XML with a hash unique to n: 32 zero-padded hex digits and a final 1. For n =
// 255 that is thirty zeros, then ff, then 1. The buffer's 33rd byte is for the terminating null.
std::string offerOf(std::int64_t n) {
    char token[33];
    std::snprintf(token, sizeof token, "%032llx", static_cast<long long>(n));
    return "<message><type>request</type><name>report.pdf</name><size>1000</size><hash>" + std::string(token) +
           "1</hash><offset>0</offset></message>";
}

// A main window whose registry holds `count` offers of the peer 102.
std::unique_ptr<platform::state::Scope> windowWithOffers(std::int64_t count) {
    auto scope = window(std::make_shared<OpenWindow>(), "102", "127.0.0.1:9", QString());
    const auto manager = scope->notifier(fileTransferManagerProvider);
    for (std::int64_t n = 0; n < count; ++n) manager->incomingTransferMessage("102", offerOf(n));
    return scope;
}

// Numbering continues where the registered offers stop, at 1000 after 0 to 999, so each message is
// a new offer. The registry may therefore grow during the run, which the fixed iteration count
// bounds.
void newOfferBesideMany(benchmark::State& run) {
    auto scope = windowWithOffers(run.range(0));
    const auto manager = scope->notifier(fileTransferManagerProvider);
    std::int64_t n = run.range(0);
    for (auto _ : run) manager->incomingTransferMessage("102", offerOf(n++));
}

void messageForOneOfMany(benchmark::State& run) {
    auto scope = windowWithOffers(run.range(0));
    const auto manager = scope->notifier(fileTransferManagerProvider);
    // Taken from the middle of the registered range: with 1,000 offers this is number 500, whose
    // hash the registry has already seen.
    const std::string repeated = offerOf(run.range(0) / 2);
    for (auto _ : run) manager->incomingTransferMessage("102", repeated);
}

}  // namespace

// Timed by the wall clock, because the relay works in another process and waiting for it costs
// this one no CPU time. Registered ahead of the registry benchmarks, so in the default order their
// offers do not count in its peak memory.
BENCHMARK(sendThroughRelay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(newOfferBesideMany)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(messageForOneOfMany)->Arg(1000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMicrosecond)->Iterations(1000);

int main(int argc, char** argv) {
    // The timers and event processing in the benchmarks need an application object, so it is
    // created before any of them runs.
    QCoreApplication app(argc, argv);
    const logging::AppLogInstallation log(std::make_unique<logging::Logger>(
        std::make_shared<logging::CorvalaLogFilter>(logging::CorvalaLogFilter::Scope::childWindow),
        logging::LinePrinter(false), std::make_unique<DroppedLines>()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
