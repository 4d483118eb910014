// A file Ann offers, in a file-transfer window that is the real program: it
// opens titled with the file, accepts it over SIP, follows the bytes through
// the relay and opens the saved file through the main window; one window at
// a time, a new one for an offer repeated after it closed.
#include <QTcpSocket>

#include "app/features/file_transfer/screens/file_size_text.h"
#include "tests/app/shell/child_windows/main_window_of_children.h"
#include "tests/support/scoped_env.h"

namespace corvala {
namespace {

using test_support::awaitTask;
using test_support::waitUntil;
using ::testing::HasSubstr;

// Plays Ann against a real file-transfer window: her offers and the answers to them travel as SIP
// messages through sipp, while her file bytes go over a plain socket to the relay. The test steps
// in turn with the window, whose scripted input is put in the environment before the offer and
// whose progress is read from its log. The token ties the sides together: it opens Ann's relay
// connection, is part of the hash in offer and answer, and is the md5 by which the test finds the
// transfer's state in the main window.
const std::string reportToken = "0123456789abcdef0123456789abcdef";
// Even, so the file splits into two halves of 524288 bytes and the first half is exactly the 50%
// the window has to show.
constexpr int reportSize = 1048576;

// The hash is the token followed by a digit: an offer ends in 1, while the expected acceptance
// carries the same token ending in 0.
std::string offerOf(const std::string& name, const std::string& token) {
    return "<message><type>request</type><name>" + name + "</name><size>" + std::to_string(reportSize) +
           "</size><hash>" + token + "1</hash><offset>0</offset></message>";
}

class FileTransferWindowEndToEnd : public MainWindowOfChildren {
protected:
    void annOffers(const std::string& name, const std::string& token) {
        annSends("application/file-transfer", offerOf(name, token));
    }
    // Ann's side of the relay, which presents the transfer's token first.
    void connectAnnToTheRelay() {
        annSocket.connectToHost("127.0.0.1", std::stoi(relayAddress.substr(relayAddress.find(':') + 1)));
        ASSERT_TRUE(waitUntil([&] { return annSocket.state() == QAbstractSocket::ConnectedState; }));
        annSocket.write(QByteArray::fromStdString(reportToken));
        // Zero means that the socket has passed its bytes to the system, not that the relay has
        // read them.
        ASSERT_TRUE(waitUntil([&] { return annSocket.bytesToWrite() == 0; }));
    }
    void annStreams(const QByteArray& bytes) {
        annSocket.write(bytes);
        ASSERT_TRUE(waitUntil([&] { return annSocket.bytesToWrite() == 0; }));
    }

    // Destroyed before the base class's destructor runs, so Ann's connection closes before the
    // relay is killed.
    QTcpSocket annSocket;
};

TEST_F(FileTransferWindowEndToEnd, AnOfferOpensOneWindowThatAcceptsFollowsAndOpensTheFile) {
    connectAnnToTheRelay();
    test_support::Sipp annHearsTheAnswer(test_support::Sipp::Options("message_uas"));
    registerFarEnd(registrar, annHearsTheAnswer);
    // Has to be set before the offer, because the offer starts the child that runs it. The steps
    // up to the click need no bytes, while those after it wait for the two halves streamed below.
    const test_support::ScopedEnv input("CORVALA_TEST_INPUT_fileTransfer",
                                        "see Transfer of report.pdf\n"
                                        "see report.pdf\n"
                                        "see " + fileSizeText(reportSize).toStdString() + "\n"
                                        "see Incoming file from Ann\n"
                                        "see Waiting for approval\n"
                                        "click fileTransferApprove\n"
                                        "see 50%\n"
                                        "see Transferred\n"
                                        "click fileTransferOpenFile\n");
    annOffers("report.pdf", reportToken);
    ASSERT_TRUE(waitUntil([&] { return host().childIds().size() == 1; }));
    const int windowId = host().childIds().front();
    // The md5 is the bare token, without the digit that the messages append to it.
    const FileTarget target{.toId = "102", .transferType = FileTransferType::recieve, .md5 = reportToken};
    const auto transfer = scope().notifier(fileTransferProvider(target));

    ASSERT_TRUE(waitForStep(WindowType::fileTransfer, "click fileTransferApprove")) << childLog(WindowType::fileTransfer);
    // The click happens in the child process, so the main window's state follows a little later
    // and has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return transfer->state().transferState != FileTransferState::approving; }));
    ASSERT_TRUE(passes(annHearsTheAnswer)) << annHearsTheAnswer.output();
    // The leading blank line ends the SIP headers, which pins the acceptance to the very start of
    // the body.
    EXPECT_THAT(annHearsTheAnswer.messages(),
                HasSubstr("\r\n\r\n<message><type>accept</type><name>report.pdf</name><size>1048576</size><hash>" +
                          reportToken + "0</hash><offset>0</offset></message>"));

    // Collected over several reads, since TCP may deliver the request in pieces.
    QByteArray asked;
    ASSERT_TRUE(waitUntil([&] {
        asked += annSocket.readAll();
        return asked.startsWith("read");
    }));
    QByteArray file(reportSize, 'r');
    // The second half is held back until the window has reported 50%; sent in one go, the transfer
    // could pass that value before the script looks for it.
    annStreams(file.left(reportSize / 2));
    ASSERT_TRUE(waitForStep(WindowType::fileTransfer, "see 50%")) << childLog(WindowType::fileTransfer);

    // A second offer while the window is open is declined.
    test_support::Sipp annHearsTheDecline(test_support::Sipp::Options("message_uas"));
    // Ann's far end is now the second sipp, registered before the offer so that it is there to
    // receive the answer.
    registerFarEnd(registrar, annHearsTheDecline);
    annOffers("other.pdf", "fedcba9876543210fedcba9876543210");
    ASSERT_TRUE(passes(annHearsTheDecline)) << annHearsTheDecline.output();
    EXPECT_THAT(annHearsTheDecline.messages(), HasSubstr("<type>decline</type><name>other.pdf</name>"));
    EXPECT_EQ(host().childIds(), std::vector{windowId});

    annStreams(file.mid(reportSize / 2));
    ASSERT_TRUE(waitForStep(WindowType::fileTransfer, "click fileTransferOpenFile")) << childLog(WindowType::fileTransfer);
    ASSERT_TRUE(waitUntil([&] { return !opener->opened.empty(); }));
    // Comparing the whole list also proves that one click opened one file.
    EXPECT_EQ(opener->opened, std::vector{QUrl::fromLocalFile(QString::fromStdString((downloads / "in" / "report.pdf").string()))});

    // Showing the same transfer again brings its window up; no other starts.
    const auto handle = transfer->state().windowController;
    transfer->showWindow();
    EXPECT_EQ(transfer->state().windowController, handle);
    EXPECT_EQ(host().childIds(), std::vector{windowId});
    // Has to run while the window is open, as it expects to find exactly one child process.
    expectNoChildMapsTheSipCore();

    // Closed, the window is gone; the offer repeated opens a new one.
    awaitTask(host().destroy(windowId));
    const test_support::ScopedEnv again("CORVALA_TEST_INPUT_fileTransfer",
                                        "see Transfer of report.pdf\nsee Waiting for approval\n");
    annOffers("report.pdf", reportToken);
    ASSERT_TRUE(waitUntil([&] { return host().childIds().size() == 1; }));
    EXPECT_NE(host().childIds().front(), windowId);
    EXPECT_NE(transfer->state().windowController, handle);
    // The second window writes to the same log, which already holds this step from the first one,
    // so two occurrences are needed.
    EXPECT_TRUE(waitForStep(WindowType::fileTransfer, "see Waiting for approval", 2))
        << childLog(WindowType::fileTransfer);
}

}  // namespace
}  // namespace corvala
