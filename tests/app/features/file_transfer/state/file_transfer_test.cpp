/*
 * Tests both directions of a file transfer as the main window runs them, with a relay process in
 * the middle. Offers and answers are XML messages that a recorder captures, while the bytes go
 * over TCP to a socket the test plays. To receive, the manager takes an offer and opens a window,
 * the transfer's notifier accepts it, and PeerSender delivers the bytes that are then compared on
 * disk. To send, offerFile() registers the file and an incoming accept starts the bytes. Calls
 * from a transfer window go through the method dispatch that windowCall() sets up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/chats/state/chat_environment.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/file_transfer/state/file_transfer_manager.h"
#include "app/features/file_transfer/state/file_transfer_notifier.h"
#include "app/features/file_transfer/state/file_transfer_windows.h"
#include "app/features/file_transfer/state/url_opener.h"
#include "app/session/instance/instance_handles.h"
#include "platform/state/state.h"
#include "platform/virtual_scheduler.h"
#include "tests/support/event_loop.h"
#include "tests/support/mid_flight.h"
#include "tests/support/recorded_log.h"
#include "tests/support/peer_lifetime.h"

namespace corvala {
namespace {

using enum FileTransferState;
// The token of the incoming offers, 32 characters long. Messages carry it with one role digit
// added: 1 on what the sending side writes, 0 on what the receiving side writes.
const std::string token = "0123456789abcdef0123456789abcdef";

// The SIP account's MESSAGEs and the transfer windows, recorded.
struct Recorder final : ChatSender, FileTransferWindows {
    // One line per message: address, content type and body, separated by spaces.
    std::vector<std::string> messages;
    std::vector<int> open;
    std::vector<FileTransferState> pushed;
    int lastWindow = 0;

    void sendMessage(const std::string& address, const std::string& type, const std::string& body) override {
        messages.push_back(address + " " + type + " " + body);
    }
    std::optional<int> showWindow(const FileTarget&) override {
        // Window ids count up from 1. Nothing takes an id out again, so a window stays active as
        // long as its recorder is in use, and later offers in the same scope meet an open window.
        open.push_back(++lastWindow);
        return lastWindow;
    }
    void notify(int, const FileTransferStatus& status) override { pushed.push_back(status.transferState); }
    bool isWindowActive(int id) const override { return std::find(open.begin(), open.end(), id) != open.end(); }
};

// Keeps the URLs in a list and launches nothing.
struct RecordingOpener final : UrlOpener {
    std::vector<QUrl> opened;
    void open(const QUrl& url) override { opened.push_back(url); }
};

// The test relay, started with the given options.
class Relay {
public:
    // Returns after the relay has printed "ready", so a test can connect straight away.
    explicit Relay(const QStringList& options) {
        test_support::endWithThisProcess(process_);
        process_.start(FILE_RELAY, options);
        QByteArray out;
        // Output can arrive in pieces, so it is gathered until the whole ready line is there.
        test_support::waitUntil([&] {
            out += process_.readAllStandardOutput();
            return out.contains("ready\n");
        });
        // The address is whatever follows the first space of the first line. Its users split it at
        // the colon into host and port.
        const auto line = out.split('\n').first();
        address = line.mid(line.indexOf(' ') + 1).toStdString();
    }
    // Waits for the killed process to end before the QProcess member is destroyed.
    ~Relay() {
        process_.kill();
        process_.waitForFinished();
    }
    std::string address;

private:
    QProcess process_;
};

// Builds the body for every message type, not only for requests. The text goes in unescaped, so a
// name used here must not contain XML markup characters.
std::string offer(const std::string& type, const std::string& name, std::int64_t size, const std::string& hash) {
    return "<message><type>" + type + "</type><name>" + name + "</name><size>" + std::to_string(size) +
           "</size><hash>" + hash + "</hash><offset>0</offset></message>";
}

class FileTransferTest : public ::testing::Test {
protected:
    FileTransferTest() { freshWindow(); }

    // A new main window scope, with an empty downloads folder.
    void freshWindow() {
        // The old scope goes first, while the recorder, the opener and the folder it works with
        // are still the ones it was built on.
        scope_ = nullptr;
        recorder_ = std::make_shared<Recorder>();
        opener_ = std::make_shared<RecordingOpener>();
        // Only the "in" folder is emptied; files a test puts beside it, such as out.bin, stay from
        // one row to the next.
        QDir(downloads_.path() + "/in").removeRecursively();
        // The override below reads folder_ on each call, so a test can point the downloads
        // elsewhere after the scope is built.
        folder_ = downloads_.path() + "/in";
        auto contact = Contact{};
        contact.id = 12;
        contact.name = "102";
        // "102" is the only user the scope knows, so a message from any other name comes from a
        // stranger.
        ContactsByName users = contactsByNameOf({{"102", contact}});
        scope_ = std::make_unique<platform::state::Scope>(std::vector<platform::state::Override>{
            mainWindowFileTransfers(),
            chatEnvironmentProvider.overrideWithValue(
                std::make_shared<const ChatEnvironment>(ChatEnvironment{.sender = recorder_})),
            fileTransferWindowsProvider.overrideWithValue(std::shared_ptr<FileTransferWindows>(recorder_)),
            downloadsFolderProvider.overrideWithValue(
                std::function<std::string()>([this] { return folder_.toStdString(); })),
            userContactsByNameProvider.overrideWithValue(users),
            urlOpenerProvider.overrideWithValue(std::shared_ptr<UrlOpener>(opener_))});
        // The expected error texts are the English ones.
        scope_->set(langProvider, std::string("en"));
    }

    // An empty relay stands for an account that has no file relay.
    void signIn(std::optional<std::string> relay) {
        auto session = std::make_shared<AuthorizationData>();
        session->domainName = "x.test";
        session->applicationProxy = relay;
        scope_->set(authorizationDataProvider, session);
    }
    std::shared_ptr<FileTransferManager> manager() {
        // The cast is not checked at run time. It relies on mainWindowFileTransfers() above
        // putting a FileTransferManager behind the provider.
        return std::static_pointer_cast<FileTransferManager>(scope_->notifier(fileTransferManagerProvider));
    }
    std::shared_ptr<FileTransferNotifier> transfer(FileTransferType type = FileTransferType::recieve) {
        // The target has no file in it, yet it leads to the registered transfer: the peer, the
        // role and the token are enough to identify it.
        return scope_->notifier(fileTransferProvider(FileTarget{.toId = "102", .transferType = type, .md5 = token}));
    }
    // A transfer window's call, as window 0 answers it.
    nlohmann::ordered_json windowCall(const std::string& method, const std::string& arg) {
        // Each call gets a new dispatch over the current scope, so this also works after
        // freshWindow().
        window_methods::MethodDispatch dispatch("window 0");
        serveFileTransferWindowMethods(dispatch, *scope_);
        return test_support::awaitTask(dispatch({.method = method, .arg = arg, .fromWindowId = 1}));
    }
    QString downloaded(const QString& name) { return downloads_.path() + "/in/" + name; }
    // A message of this side as the recorder writes it down; the address joins the peer's name and
    // the domain set by signIn().
    std::string message(const std::string& type, const std::string& name, std::int64_t size, char role) {
        return "102@x.test application/file-transfer " + offer(type, name, size, token + role);
    }

    test_support::RecordedLog log_;
    QTemporaryDir downloads_;
    QString folder_;
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
    std::shared_ptr<RecordingOpener> opener_ = std::make_shared<RecordingOpener>();
    // Declared last and so destroyed first, while the recorder, the opener and folder_ still
    // exist.
    std::unique_ptr<platform::state::Scope> scope_;
};

// The peer's side of the relay. It presents the token first, so that the
// relay pairs it as the sender; send() waits for "read" and writes the bytes.
class PeerSender {
public:
    explicit PeerSender(const std::string& relay) {
        const auto colon = relay.find(':');
        socket_.connectToHost(QString::fromStdString(relay.substr(0, colon)), std::stoi(relay.substr(colon + 1)));
        EXPECT_TRUE(test_support::waitUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; }));
        socket_.write(QByteArray::fromStdString(token));
        // The token has to be on its way before the transfer connects, since the order of arrival
        // decides who is the sender.
        EXPECT_TRUE(test_support::waitUntil([&] { return socket_.bytesToWrite() == 0; }));
    }
    void send(const QByteArray& data) {
        sendPart(data);
        socket_.disconnectFromHost();
    }
    // Some of the bytes; the connection stays.
    void sendPart(const QByteArray& data) {
        // The bytes read so far are kept, so once "read" has come a second part goes out without
        // waiting for it again.
        ASSERT_TRUE(test_support::waitUntil([&] {
            got_ += socket_.readAll();
            return got_.startsWith("read");
        }));
        socket_.write(data);
        ASSERT_TRUE(test_support::waitUntil([&] { return socket_.bytesToWrite() == 0; }));
    }

private:
    QTcpSocket socket_;
    QByteArray got_;
};

// Makes text of numbers that differ from one another for the first 1000003 entries, starting
// "0,7919,15838,", so a lost, doubled or swapped piece changes the result. The 64-bit counter
// matters for the largest file, where the product no longer fits in 32 bits. The last number may
// be cut to reach the exact size.
QByteArray fileOf(int size) {
    QByteArray data;
    for (std::int64_t i = 0; data.size() < size; ++i) data += QByteArray::number(i * 7919 % 1000003) + ',';
    return data.left(size);
}

// The peer's side of the relay for a send of this side: it presents the
// send's token and collects what arrives until the relay closes.
class PeerReceiver {
public:
    // Unlike PeerSender, it does not wait until the token has been written.
    PeerReceiver(const std::string& relay, const std::string& token) {
        socket_.connectToHost("127.0.0.1", std::stoi(relay.substr(relay.find(':') + 1)));
        EXPECT_TRUE(test_support::waitUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; }));
        socket_.write(QByteArray::fromStdString(token));
    }
    // Everything the relay sent, once it closed the connection.
    QByteArray all() {
        EXPECT_TRUE(test_support::waitUntil([&] {
            got_ += socket_.readAll();
            return socket_.state() == QAbstractSocket::UnconnectedState;
        }));
        // Picks up bytes that came in together with the close.
        return got_ + socket_.readAll();
    }

private:
    QTcpSocket socket_;
    QByteArray got_;
};

// A loopback address that takes no connection: its listener's queue is
// full, so further attempts wait for an answer that never comes.
class SilentAddress {
public:
    // Binding to port 0 lets the system choose a free port, and getsockname() writes it back into
    // the address. That has to happen before the filler connects, because it uses the same
    // address.
    SilentAddress() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_, 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // This connection is not accepted by anyone and takes up the place in the queue, so the
        // next attempt gets no reply.
        EXPECT_EQ(::connect(filler_, reinterpret_cast<sockaddr*>(&address), length), 0);
    }
    ~SilentAddress() {
        ::close(filler_);
        ::close(listener_);
    }
    int port = 0;

private:
    int listener_ = -1;
    int filler_ = -1;
};

TEST_F(FileTransferTest, AnApprovedOfferArrivesWholeUnderEveryRelayBehaviour) {
    // The file is made of the relay's own words "read" and "dscn", 320000 bytes of them. A
    // receiver that looked for these words inside the data would lose bytes or stop too early.
    const QByteArray words = QByteArray("readdscn").repeated(40000);
    const struct {
        QStringList options;
        QByteArray data;
    } cases[] = {
        {{}, fileOf(1048576)},       {{"--glue-read"}, fileOf(1048576)}, {{"--split"}, fileOf(300000)},
        {{"--glue-dscn"}, fileOf(1048576)}, {{}, words},               {{"--split"}, words},
        {{"--glue-dscn"}, words},    {{"--glue-read"}, words},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString() + " " + std::to_string(c.data.size()));
        // Each row uses the same token and file name, which works only with a new scope and an
        // empty folder.
        freshWindow();
        Relay relay(c.options);
        signIn(relay.address);
        manager()->incomingTransferMessage("102", offer("request", "report.pdf", c.data.size(), token + "1"));
        ASSERT_EQ(recorder_->open.size(), 1u);
        // The peer must connect before the next line, which makes this side accept the offer and
        // go to the relay.
        PeerSender peer(relay.address);
        transfer()->startSipNegotiation();
        ASSERT_EQ(recorder_->messages, std::vector{message("accept", "report.pdf", c.data.size(), '0')});
        peer.send(c.data);
        ASSERT_TRUE(test_support::waitUntil([&] { return transfer()->state().transferState == transferred; }));
        QFile saved(downloaded("report.pdf"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE, so a failure does not print a megabyte of data.
        EXPECT_TRUE(saved.readAll() == c.data);
        EXPECT_EQ(recorder_->messages.back(), message("finish", "report.pdf", c.data.size(), '0'));
        EXPECT_EQ(recorder_->messages.size(), 2u);
        // A single file means that no ".part" file was left beside the saved one.
        EXPECT_EQ(QDir(downloads_.path() + "/in").entryList(QDir::Files).size(), 1);
    }
}

TEST_F(FileTransferTest, ExistingFilesAndSymlinksAreNeverOverwritten) {
    Relay relay({});
    signIn(relay.address);
    QDir().mkpath(downloads_.path() + "/in");
    QFile existing(downloaded("report.pdf"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    // The link has the name a part file for report.pdf would have, and its target does not exist.
    // Writing through the link would create the target, which the last check looks for.
    const QString victim = downloads_.path() + "/victim";
    ASSERT_TRUE(QFile::link(victim, downloaded("report.pdf.part")));
    // The offered name carries a path with backslashes. Only "report.pdf" is kept of it, and since
    // that name is taken the file is saved as "report (1).pdf".
    manager()->incomingTransferMessage("102", offer("request", "..\\..\\report.pdf", 5, token + "1"));
    PeerSender peer(relay.address);
    transfer()->startSipNegotiation();
    peer.send("hello");
    ASSERT_TRUE(test_support::waitUntil([&] { return transfer()->state().transferState == transferred; }));
    EXPECT_EQ(transfer()->savedPath(), downloaded("report (1).pdf"));
    QFile saved(downloaded("report (1).pdf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "hello");
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "mine");
    EXPECT_FALSE(QFile::exists(victim));
}

TEST_F(FileTransferTest, LongAndDisguisedNamesAreSavedUnderWhatTheWindowShows) {
    std::string cyrillic;
    for (int i = 0; i < 198; ++i) cyrillic += "\xd1\x8f";  // я, two bytes each
    const std::string longName = cyrillic + ".pdf";          // 400 bytes
    // The numbers: 238 bytes and the 7, 4 and 5 bytes of the additions make 254, within the usual
    // limit of 255 for a file name. One more byte would fit, but it would cut a two-byte letter in
    // half.
    const std::string stem = cyrillic.substr(0, 238);        // what fits beside " (9999)", ".pdf" and ".part"
    // The last name contains U+202E, which turns the following text around, so "x" and "fdp.exe"
    // would be displayed as "xexe.pdf". The character is dropped, which leaves the real extension
    // in view.
    const struct {
        std::string offered;
        bool taken;
        std::string shown;
        std::string saved;
    } cases[] = {
        {longName, false, stem + ".pdf", stem + ".pdf"},
        {longName, true, stem + ".pdf", stem + " (1).pdf"},
        {"x\u202Efdp.exe", false, "xfdp.exe", "xfdp.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        freshWindow();
        Relay relay({});
        signIn(relay.address);
        // An empty file under the shown name forces the numbered name.
        if (c.taken) {
            QDir().mkpath(folder_);
            QFile mine(downloaded(QString::fromStdString(c.shown)));
            ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        }
        manager()->incomingTransferMessage("102", offer("request", c.offered, 5, token + "1"));
        // The name is already shortened when the offer is registered, before anything is accepted
        // or saved.
        EXPECT_EQ(manager()->state().transfers.front().file.name, c.shown);
        PeerSender peer(relay.address);
        transfer()->startSipNegotiation();
        peer.send("hello");
        // Waiting for either end state lets a failed save show its error text below instead of
        // running into the time limit.
        ASSERT_TRUE(test_support::waitUntil([&] {
            const auto state = transfer()->state().transferState;
            return state == transferred || state == error;
        }));
        EXPECT_EQ(transfer()->state().fileTransferError, std::nullopt);
        EXPECT_EQ(transfer()->savedPath(), downloaded(QString::fromStdString(c.saved)));
        QFile saved(downloaded(QString::fromStdString(c.saved)));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), "hello");
    }
}

// The sender offering the same file again while it is coming in: the running
// receive, its window and its part file stay, and the offer is declined.
TEST_F(FileTransferTest, ARepeatedOfferDuringAReceiveIsDeclinedAndTheReceiveGoesOn) {
    Relay relay({});
    signIn(relay.address);
    const QByteArray data = fileOf(200000);
    manager()->incomingTransferMessage("102", offer("request", "report.pdf", data.size(), token + "1"));
    PeerSender peer(relay.address);
    transfer()->startSipNegotiation();
    // Half of the 200000 bytes, with the connection left open, so the receive is in progress when
    // the offer is repeated.
    peer.sendPart(data.left(100000));
    ASSERT_TRUE(test_support::waitUntil([&] { return transfer()->state().currentBytes == 100000; }));
    // Removes the accept, so the next check sees only the answer to the repeated offer.
    recorder_->messages.clear();

    manager()->incomingTransferMessage("102", offer("request", "report.pdf", data.size(), token + "1"));
    EXPECT_EQ(recorder_->messages, std::vector{message("decline", "report.pdf", data.size(), '0')});
    EXPECT_EQ(transfer()->state().transferState, transferring);
    EXPECT_EQ(recorder_->open.size(), 1u);
    EXPECT_TRUE(QFile::exists(downloaded("report.pdf.part")));

    // send() passes its wait for "read" at once, as the word arrived before the first half.
    peer.send(data.mid(100000));
    ASSERT_TRUE(test_support::waitUntil([&] { return transfer()->state().transferState == transferred; }));
    QFile saved(downloaded("report.pdf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == data);
}

// Offers while a transfer's window is open are declined and kept nowhere; a
// sender that floods them with fresh tokens gets one answer per interval.
TEST_F(FileTransferTest, OffersMeetTheOpenWindowAndAFloodIsAnsweredOncePerInterval) {
    // With the virtual clock in place, the decline interval passes through advance() and the test
    // does not have to wait for it.
    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock(clock);
    signIn("127.0.0.1:9");
    // This offer opens the only window of the test, and the recorder keeps it active, so each
    // request after it is refused.
    manager()->incomingTransferMessage("102", offer("request", "a.txt", 1, "ffff" + std::string("1")));
    ASSERT_EQ(recorder_->open.size(), 1u);
    manager()->incomingTransferMessage("102", offer("request", "report.pdf", 1, token + "1"));
    EXPECT_EQ(recorder_->messages, std::vector{message("decline", "report.pdf", 1, '0')});
    for (int forged = 0; forged < 1000; ++forged) {
        // 32 hex digits and the closing null character.
        char fresh[33];
        std::snprintf(fresh, sizeof fresh, "%032x", forged);
        manager()->incomingTransferMessage("102", offer("request", "x.bin", 1, fresh + std::string("1")));
    }
    // Still the one decline from before the flood: the thousand offers all fell into the same
    // interval and were dropped without an answer.
    EXPECT_EQ(recorder_->messages.size(), 1u);
    EXPECT_EQ(manager()->state().transfers.size(), 1u) << "a refused offer is kept";
    EXPECT_FALSE(manager()->findFileTarget("102", token, FileTransferType::recieve));
    // A role digit 0 is matched against sends only: nothing here.
    manager()->incomingTransferMessage("102", offer("accept", "report.pdf", 1, token + "0"));
    EXPECT_EQ(recorder_->messages.size(), 1u);

    // Once the interval is over, the next refused offer is answered again.
    clock.advance(FileTransferManager::declineInterval);
    manager()->incomingTransferMessage("102", offer("request", "report.pdf", 1, token + "1"));
    EXPECT_EQ(recorder_->messages.size(), 2u);
    EXPECT_EQ(recorder_->messages.back(), message("decline", "report.pdf", 1, '0'));
    EXPECT_EQ(recorder_->open.size(), 1u);
}

TEST_F(FileTransferTest, ASendGoesOutOnReadAndAnswersLateAccepts) {
    Relay relay({});
    signIn(relay.address);
    const QString path = downloads_.path() + "/out.bin";
    const QByteArray data = fileOf(500000);
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(data);
    source.close();
    // Offering registers the send and makes a new token for it; the test needs that token to act
    // as the receiver.
    const auto target = manager()->offerFile("102", path.toStdString());
    ASSERT_EQ(target.md5.size(), 32u);
    EXPECT_EQ(recorder_->messages,
              std::vector<std::string>{"102@x.test application/file-transfer " +
                                       offer("request", "out.bin", data.size(), target.md5 + "1")});
    // The accept carries digit 0, which matches it to a send of this side and starts the
    // connection to the relay.
    manager()->incomingTransferMessage("102", offer("accept", "out.bin", data.size(), target.md5 + "0"));
    // The test is the receiver here: token, "read", then the bytes.
    QTcpSocket socket;
    const auto colon = relay.address.find(':');
    socket.connectToHost("127.0.0.1", std::stoi(relay.address.substr(colon + 1)));
    ASSERT_TRUE(test_support::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write(QByteArray::fromStdString(target.md5));
    QByteArray got;
    ASSERT_TRUE(test_support::waitUntil([&] {
        got += socket.readAll();
        // The 4 extra bytes are the word "read" that the relay sends ahead of the data.
        return got.size() >= data.size() + 4;
    }));
    // The relay tells this side "dscn" once the sender has left.
    EXPECT_TRUE(got.left(data.size() + 4) == "read" + data);
    const auto sender = scope_->notifier(fileTransferProvider(target));
    ASSERT_TRUE(test_support::waitUntil([&] { return sender->state().transferState == transferred; }));
    // The send is already complete here. A second accept for the same token is then answered with
    // a decline and not with another send.
    sender->decline(false);
    manager()->incomingTransferMessage("102", offer("accept", "out.bin", data.size(), target.md5 + "0"));
    EXPECT_EQ(recorder_->messages.back(),
              "102@x.test application/file-transfer " + offer("decline", "out.bin", data.size(), target.md5 + "1"));
}

TEST_F(FileTransferTest, FailuresEndTheTransferAndLeaveNoPart) {
    {
        // The relay is started to drop the connection after 1000 bytes, well short of the 5000
        // offered.
        Relay relay({"--drop-after", "1000"});
        signIn(relay.address);
        manager()->incomingTransferMessage("102", offer("request", "report.pdf", 5000, token + "1"));
        PeerSender peer(relay.address);
        transfer()->startSipNegotiation();
        peer.send(fileOf(5000));
        ASSERT_TRUE(test_support::waitUntil([&] { return transfer()->state().transferState == error; }));
        EXPECT_EQ(transfer()->state().fileTransferError, "Peer disconnected");
        // Neither the unfinished part nor a file under the final name remains.
        EXPECT_TRUE(QDir(downloads_.path() + "/in").entryList(QDir::Files).isEmpty());
    }
    {
        // The downloads folder cannot be made: its parent is a file.
        freshWindow();
        Relay relay({});
        signIn(relay.address);
        QFile blocker(downloads_.path() + "/blocker");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        // Set after freshWindow(), which would put the usual folder back.
        folder_ = blocker.fileName() + "/in";
        manager()->incomingTransferMessage("102", offer("request", "report.pdf", 5, token + "1"));
        transfer()->startSipNegotiation();
        ASSERT_TRUE(test_support::waitUntil([&] { return transfer()->state().transferState == error; }));
        EXPECT_EQ(transfer()->state().fileTransferError, "Cannot save the file");
    }
    {
        freshWindow();
        SilentAddress silent;
        // Created after the scope and destroyed at the end of this block, so the last case below
        // runs without the virtual clock.
        platform::VirtualScheduler clock;
        platform::ScopedScheduler installed(clock);
        signIn("127.0.0.1:" + std::to_string(silent.port));
        manager()->incomingTransferMessage("102", offer("request", "report.pdf", 5, token + "1"));
        transfer()->startSipNegotiation();
        QCoreApplication::processEvents();
        // The limit for connecting is 15 seconds: at 14999 ms the transfer is still trying, and
        // one more millisecond ends it.
        clock.advance(std::chrono::milliseconds(14999));
        EXPECT_EQ(transfer()->state().transferState, connectingToProxy);
        clock.advance(std::chrono::milliseconds(1));
        EXPECT_EQ(transfer()->state().transferState, error);
        EXPECT_EQ(transfer()->state().fileTransferError, "File relay is unavailable");
    }
    freshWindow();
    signIn(std::nullopt);
    manager()->incomingTransferMessage("102", offer("request", "report.pdf", 5, token + "1"));
    // Without a relay in the session the transfer fails within this call, so there is nothing to
    // wait for.
    transfer()->startSipNegotiation();
    EXPECT_EQ(transfer()->state().fileTransferError, "File relay is unavailable");
}

// The sender reads its file in chunks of 64 KiB.
constexpr int chunk = 64 * 1024;

TEST_F(FileTransferTest, ProgressIsLoggedOnceForEachMultipleOfTenPercent) {
    // With 10 chunks each one adds exactly 10 percent, so every step is logged. With 7 chunks the
    // steps are about 14.3, 28.6, 42.9, 57.1, 71.4 and 85.7, none of them a multiple of ten, and
    // only 100% is logged.
    const struct {
        int chunks;
        std::vector<std::string> percents;
    } cases[] = {
        {10, {"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"}},
        {7, {"100%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunks);
        freshWindow();
        Relay relay({});
        signIn(relay.address);
        const QString path = downloads_.path() + "/out.bin";
        QFile source(path);
        // out.bin is still there from the row before, and longer than the new content.
        ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
        source.write(fileOf(c.chunks * chunk));
        source.close();
        const auto target = manager()->offerFile("102", path.toStdString());
        PeerReceiver peer(relay.address, target.md5);
        manager()->incomingTransferMessage("102", offer("accept", "out.bin", c.chunks * chunk, target.md5 + "0"));
        // The 8 extra bytes are "read" in front of the data and "dscn" after it.
        EXPECT_EQ(peer.all().size(), c.chunks * chunk + 8);
        std::vector<std::string> logged;
        for (const auto& line : log_.lines) {
            // The searched text is 16 characters long, so the percentage starts at at + 16 and
            // runs to the next space.
            const auto at = line.find("-> transmission ");
            if (at != std::string::npos) logged.push_back(line.substr(at + 16, line.find(' ', at + 16) - at - 16));
        }
        EXPECT_EQ(logged, c.percents);
        // The recorder is shared by all rows, so its lines are cleared to keep them from counting
        // in the next one.
        log_.lines.clear();
    }
}

TEST_F(FileTransferTest, DecliningARunningSendStopsAfterTheChunkInFlight) {
    Relay relay({});
    signIn(relay.address);
    // 128 chunks are 8 MiB, long enough for the send to be still running when it is declined after
    // 8 chunks or more.
    const int size = 128 * chunk;
    const QByteArray data = fileOf(size);
    const QString path = downloads_.path() + "/out.bin";
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(data);
    source.close();
    const auto target = manager()->offerFile("102", path.toStdString());
    const auto sender = scope_->notifier(fileTransferProvider(target));
    PeerReceiver peer(relay.address, target.md5);
    manager()->incomingTransferMessage("102", offer("accept", "out.bin", size, target.md5 + "0"));
    std::int64_t sent = 0;
    ASSERT_TRUE(test_support::waitUntil([&] {
        // Taken in the condition itself, so it is the progress at the moment the wait ends, right
        // before the decline.
        sent = sender->state().currentBytes;
        return sent >= 8 * chunk;
    }));
    sender->decline(true);
    EXPECT_EQ(sender->state().transferState, declined);
    // Declining sets the shown progress back to zero, which is why the test keeps its own copy in
    // sent.
    EXPECT_EQ(sender->state().percents, 0);
    EXPECT_EQ(sender->state().currentBytes, 0);
    EXPECT_EQ(recorder_->messages.back(),
              "102@x.test application/file-transfer " + offer("decline", "out.bin", size, target.md5 + "1"));
    // "read", every chunk handed to the relay and no more, then "dscn".
    const QByteArray got = peer.all();
    // Makes sure the row proves something: a send that had already finished could not show that
    // declining stops it.
    EXPECT_LT(sent, size);
    // Progress moves in whole chunks only.
    EXPECT_EQ(sent % chunk, 0);
    EXPECT_TRUE(got == "read" + data.left(sent) + "dscn") << got.size() << " of " << sent;
}

TEST_F(FileTransferTest, MessagesThatDoNotReadLeaveOnlyALogLine) {
    signIn("127.0.0.1:9");
    const std::string good = offer("request", "a", 1, token + "1");
    // In order: XML that is cut off, a document type declaration, a negative size, a valid offer
    // padded with 100 KiB of spaces, and a valid offer from a user who is not known.
    const struct {
        std::string peer;
        std::string body;
    } cases[] = {
        {"102", "<message><type>request"},
        {"102", "<!DOCTYPE message><message/>"},
        {"102", offer("request", "a", -1, token + "1")},
        {"102", good + std::string(100 * 1024, ' ')},
        {"999", good},
    };
    for (const auto& c : cases) {
        const auto before = log_.lines.size();
        manager()->incomingTransferMessage(c.peer, c.body);
        // Exactly one new line per message. Only the first 60 characters go into the failure text,
        // because one body is over 100 KiB long.
        EXPECT_EQ(log_.lines.size(), before + 1) << c.body.substr(0, 60);
    }
    EXPECT_TRUE(manager()->state().transfers.empty());
    EXPECT_TRUE(recorder_->messages.empty());
    EXPECT_TRUE(recorder_->open.empty());
}

TEST_F(FileTransferTest, WindowMethodsActOnlyOnRegisteredTransfersWithTheRegistrysTarget) {
    signIn("127.0.0.1:9");
    // The methods that do something; fileTransferStateRequest only asks and is checked apart from
    // them.
    const std::vector<std::string> acting = {"fileTransferDecline", "fileTransferRepeat", "fileTransferApprove",
                                             "fileTransferShowFolder", "fileTransferOpenFile"};
    const FileTarget offered{.toId = "102",
                             .file = {.name = "report.pdf", .size = 7},
                             .transferType = FileTransferType::recieve,
                             .md5 = token};
    // Arguments that are no FileTarget fail the call, whatever the method.
    for (const std::string bad : {"not json", "{}", R"({"toId":"102","file":{"name":"a","size":1},"transferType":"upload","md5":"x"})"}) {
        // The last method name is not a known one, and the bad argument still makes the call fail.
        for (const std::string method : {"fileTransferStateRequest", "fileTransferApprove", "fileTransferSomethingNew"}) {
            EXPECT_ANY_THROW(windowCall(method, bad)) << method << " " << bad;
        }
    }
    // A target window 0 never saw: a fresh status, and nothing acts or registers.
    EXPECT_EQ(windowCall("fileTransferStateRequest", offered.toJson().dump()), FileTransferStatus{}.toJson().dump());
    for (const auto& method : acting) EXPECT_TRUE(windowCall(method, offered.toJson().dump()).is_null()) << method;
    EXPECT_TRUE(manager()->state().transfers.empty());
    EXPECT_TRUE(recorder_->messages.empty());
    EXPECT_TRUE(opener_->opened.empty());

    manager()->incomingTransferMessage("102", offer("request", "report.pdf", 7, token + "1"));
    // The window's idea of the file does not count: the registry's does.
    FileTarget forged = offered;
    // The peer, the role and the token stay the same, so this target still finds the registered
    // transfer, while its path, name and size differ.
    forged.file = {.path = "/etc/passwd", .name = "passwd", .size = 1};
    // Neither method applies to an incoming offer that still waits for an answer, so both calls
    // return null and leave no trace.
    for (const std::string method : {"fileTransferRepeat", "fileTransferOpenFile"}) {
        EXPECT_TRUE(windowCall(method, forged.toJson().dump()).is_null());
    }
    EXPECT_TRUE(recorder_->messages.empty());
    EXPECT_TRUE(opener_->opened.empty());
    EXPECT_EQ(windowCall("fileTransferStateRequest", forged.toJson().dump()),
              transfer()->state().toJson().dump());
    windowCall("fileTransferShowFolder", forged.toJson().dump());
    // Showing the folder works before the file has arrived, and it opens the downloads folder, not
    // the folder of the path the window sent.
    EXPECT_EQ(opener_->opened, std::vector{QUrl::fromLocalFile(folder_)});
    windowCall("fileTransferApprove", forged.toJson().dump());
    ASSERT_FALSE(recorder_->messages.empty());
    // The accept names report.pdf with 7 bytes, as the peer offered it, and not the passwd entry
    // from the window.
    EXPECT_EQ(recorder_->messages.front(), message("accept", "report.pdf", 7, '0'));
}

// Accept pressed twice quickly in the transfer's window: both calls reach
// window 0 before the window hears of the first.
TEST_F(FileTransferTest, AcceptPressedTwiceAnswersTheOfferOnce) {
    Relay relay({});
    // Optional because a PeerSender connects as soon as it is built, and that has to wait until
    // the offer has been made.
    std::optional<PeerSender> peer;
    const std::vector<test_support::MidFlightRow> rows = {
        {.name = "accept a file",
         .open =
             [&, this] {
                 signIn(relay.address);
                 manager()->incomingTransferMessage("102", offer("request", "report.pdf", 5, token + "1"));
                 peer.emplace(relay.address);
             },
         .twice = test_support::PressedTwice{
             .press =
                 [this] {
                     const auto target = manager()->state().transfers.front().toJson().dump();
                     // The dispatch is local, so both tasks are awaited before the step ends and
                     // none of them outlives it.
                     window_methods::MethodDispatch dispatch("window 0");
                     serveFileTransferWindowMethods(dispatch, *scope_);
                     auto first = dispatch({.method = "fileTransferApprove", .arg = target, .fromWindowId = 1});
                     // Started before the first task is awaited, so the second press does not wait
                     // for the outcome of the first.
                     auto second = dispatch({.method = "fileTransferApprove", .arg = target, .fromWindowId = 1});
                     test_support::awaitTask(std::move(first));
                     test_support::awaitTask(std::move(second));
                 },
             .once =
                 [&, this] {
                     // One accept and nothing else; a second message of any kind fails the row.
                     if (recorder_->messages != std::vector{message("accept", "report.pdf", 5, '0')}) return false;
                     // The bytes still have to arrive, which shows that the second press did not
                     // disturb the transfer either.
                     peer->send("hello");
                     return test_support::waitUntil([&] { return transfer()->state().transferState == transferred; });
                 }}},
    };
    test_support::runMidFlight(rows, log_.lines);
}

TEST_F(FileTransferTest, DecliningFromTheWindowSendsDeclineThenFinish) {
    signIn("127.0.0.1:9");
    manager()->incomingTransferMessage("102", offer("request", "report.pdf", 7, token + "1"));
    // Drops what was pushed while the offer came in, so that only the effect of the decline is
    // compared.
    recorder_->pushed.clear();
    const auto target = manager()->state().transfers.front();
    EXPECT_TRUE(windowCall("fileTransferDecline", target.toJson().dump()).is_null());
    // The order counts: the peer gets the decline first and the finish after it, both with the
    // receiver's digit 0.
    EXPECT_EQ(recorder_->messages,
              (std::vector{message("decline", "report.pdf", 7, '0'), message("finish", "report.pdf", 7, '0')}));
    EXPECT_EQ(recorder_->pushed, std::vector{declined});
}

TEST_F(FileTransferTest, OpenFileOpensTheSavedFileOnceItArrived) {
    Relay relay({});
    signIn(relay.address);
    // Characters that a URL made by joining text would take for its own.
    const std::string name = "50% #1 of?.txt";
    manager()->incomingTransferMessage("102", offer("request", name, 5, token + "1"));
    const auto target = manager()->state().transfers.front().toJson().dump();
    // Asked before the offer is accepted, and again below after the accept but before any bytes
    // are sent. Neither call opens anything, since there is no saved file yet.
    windowCall("fileTransferOpenFile", target);
    PeerSender peer(relay.address);
    windowCall("fileTransferApprove", target);
    windowCall("fileTransferOpenFile", target);
    EXPECT_TRUE(opener_->opened.empty());
    peer.send("hello");
    ASSERT_TRUE(test_support::waitUntil([&] { return transfer()->state().transferState == transferred; }));
    windowCall("fileTransferOpenFile", target);
    ASSERT_EQ(opener_->opened.size(), 1u);
    // Turning the URL back into a path gives exactly the saved path, so the special characters
    // were encoded correctly.
    EXPECT_EQ(opener_->opened[0].toLocalFile(), *transfer()->savedPath());
    EXPECT_TRUE(QFile::exists(opener_->opened[0].toLocalFile()));
    // The characters are allowed in a file name and are kept as offered.
    EXPECT_EQ(QFileInfo(*transfer()->savedPath()).fileName().toStdString(), name);
}

}  // namespace
}  // namespace corvala
