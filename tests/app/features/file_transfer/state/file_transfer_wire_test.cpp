// A file offered over the real SIP core registered at kamailio: sipp is the
// peer 102, whose offer arrives as a MESSAGE and who receives the answer;
// the bytes come through the test relay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTcpSocket>

#include "app/features/chats/state/chat_environment.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/directory_reading.h"
#include "app/features/file_transfer/state/file_transfer_manager.h"
#include "app/features/file_transfer/state/file_transfer_notifier.h"
#include "app/features/file_transfer/state/file_transfer_windows.h"
#include "app/hub/main_window_chats.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "telvox/library_context.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/loopback_network.h"
#include "tests/support/peer_lifetime.h"

namespace corvala {
namespace {

using test_support::Kamailio;
using test_support::Sipp;
using test_support::awaitTask;
using test_support::waitUntil;
using ::testing::HasSubstr;

const std::string domain = "127.0.0.1";
const std::string token = "0123456789abcdef0123456789abcdef";
// The hash field is the 32-character token plus one more digit: "1" here, "0" in the expected
// answer. The transfer itself is looked up by the bare token. This string is built from the one
// above it, so the two must keep their order.
const std::string offer = "<message><type>request</type><name>report.pdf</name><size>1048576</size><hash>" + token +
                          "1</hash><offset>0</offset></message>";

// Stands in for the real windows and counts the openings. Ids run 1, 2, 3 and stay active once
// handed out, since nothing lowers the counter.
struct Windows final : FileTransferWindows {
    int opened = 0;
    std::optional<int> showWindow(const FileTarget&) override { return ++opened; }
    void notify(int, const FileTransferStatus&) override {}
    bool isWindowActive(int id) const override { return id <= opened; }
};

// Builds repeatable content: "0,7919,15838," and so on, cut to exactly size bytes. Values do not
// recur within the first 1000003 terms, so a lost or swapped block changes the result. The product
// is an int: one mebibyte needs roughly 152,000 terms and fits, but sizes nearing two million
// bytes would overflow it.
QByteArray fileOf(int size) {
    QByteArray data;
    for (int i = 0; data.size() < size; ++i) data += QByteArray::number(i * 7919 % 1000003) + ',';
    return data.left(size);
}

class FileTransferWireTest : public ::testing::Test {
protected:
    // Runs once before the first fixture is constructed, and so before the registrar and relay
    // members exist.
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    FileTransferWireTest() {
        test_support::endWithThisProcess(relay);
        relay.start(FILE_RELAY, {});
        QByteArray out;
        // Output may come in pieces, so it is gathered until the ready line is complete.
        EXPECT_TRUE(waitUntil([&] {
            out += relay.readAllStandardOutput();
            return out.contains("ready\n");
        }));
        // Takes the first output line without its ten leading characters; the rest is the relay's
        // host:port.
        relayAddress = out.left(out.indexOf('\n')).mid(10).toStdString();
        awaitTask(window->controller().initSipCore());
        window->registerAccountAt(registrar.address(), kPassword);
        // Registration completes asynchronously, and the status may still be empty on early polls.
        EXPECT_TRUE(waitUntil([&] {
            const auto status = scope().read(sipRegStatusProvider);
            return status && status->info.regIsActive;
        }));
        auto session = std::make_shared<AuthorizationData>();
        session->userName = "101";
        session->userId = 7;
        session->domainName = domain;
        session->applicationProxy = relayAddress;
        scope().set(authorizationDataProvider, session);
        scope().set(langProvider, std::string("en"));
        scope().set(persistentContactsProvider,
                    sharedList(std::vector{Contact{.id = 12, .contactType = ContactType::domainUsers,
                                                   .displayName = "Ann", .name = "102", .domainName = domain}}));
    }
    ~FileTransferWireTest() override {
        // The window must go before the library context closes. Left to member destruction, it
        // would outlive the context, because members are destroyed only after this body ends.
        window.reset();
        telvox::LibraryContext::close();
        relay.kill();
        relay.waitForFinished();
    }

    // Valid only while the window exists, so not after the reset in the destructor.
    platform::state::Scope& scope() { return *window->scope; }

    QProcess relay;
    std::string relayAddress;
    store::TempFolder documents;
    store::TempFolder downloads;
    // Shared with the provider override below, so the test reads the same counter that the app
    // raises.
    std::shared_ptr<Windows> windows = std::make_shared<Windows>();
    Kamailio registrar{"registrar.cfg", {{"PASSWORD", kPassword}}};
    // Declared last because its initializer uses the folders and the windows object, which must
    // already be constructed.
    std::optional<ControllerWindow> window{
        std::in_place, shippedDocumentsIn(documents.path()),
        std::vector<platform::state::Override>{
            mainWindowFileTransfers(),
            chatEnvironmentProvider.overrideWith([](platform::state::Ref& ref) {
                return std::make_shared<const ChatEnvironment>(ChatEnvironment{.sender = accountChatSender(ref)});
            }),
            fileTransferWindowsProvider.overrideWithValue(std::shared_ptr<FileTransferWindows>(windows)),
            downloadsFolderProvider.overrideWithValue(
                std::function<std::string()>([this] { return (downloads / "in").string(); }))}};
};

TEST_F(FileTransferWireTest, AnOfferByMessageIsAcceptedByMessageAndTheFileArrives) {
    sendMessageThrough(registrar, "application/file-transfer", offer);
    // The opened window is the sign that the offer has arrived and been handled.
    ASSERT_TRUE(waitUntil([&] { return windows->opened == 1; }));
    const FileTarget target{.toId = "102", .transferType = FileTransferType::recieve, .md5 = token};
    const auto transfer = scope().notifier(fileTransferProvider(target));

    // The peer's side of the relay: it presents the token first.
    QTcpSocket peer;
    peer.connectToHost("127.0.0.1", std::stoi(relayAddress.substr(relayAddress.find(':') + 1)));
    ASSERT_TRUE(waitUntil([&] { return peer.state() == QAbstractSocket::ConnectedState; }));
    peer.write(QByteArray::fromStdString(token));
    ASSERT_TRUE(waitUntil([&] { return peer.bytesToWrite() == 0; }));

    Sipp answered(Sipp::Options("message_uas"));
    // The far end has to be registered before negotiation starts, or the registrar would have no
    // contact for 102 to route the answer to.
    registerFarEnd(registrar, answered);
    transfer->startSipNegotiation();
    ASSERT_TRUE(answered.passed()) << answered.output();
    const std::string trace = answered.messages();
    EXPECT_THAT(trace, HasSubstr("MESSAGE sip:102@"));
    EXPECT_THAT(trace, HasSubstr("Content-Type: application/file-transfer\r\n"));
    // The leading blank line ends the SIP headers, which pins the match to the start of the body.
    // Name, size and offset repeat the offer; the type and the digit after the token differ.
    EXPECT_THAT(trace, HasSubstr("\r\n\r\n<message><type>accept</type><name>report.pdf</name><size>1048576</size><hash>" +
                                 token + "0</hash><offset>0</offset></message>"));

    const QByteArray data = fileOf(1048576);
    QByteArray got;
    // The peer holds its data back until the relay sends "read", which may also arrive in pieces.
    ASSERT_TRUE(waitUntil([&] {
        got += peer.readAll();
        return got.startsWith("read");
    }));
    // This only queues the bytes; the event loop run by the next wait sends them. Their number
    // must equal the size in the offer.
    peer.write(data);
    ASSERT_TRUE(waitUntil([&] { return transfer->state().transferState == FileTransferState::transferred; }));
    // The folder comes from the downloads override and the file name from the offer.
    QFile saved(QString::fromStdString((downloads / "in" / "report.pdf").string()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == data);
}

}  // namespace
}  // namespace corvala
