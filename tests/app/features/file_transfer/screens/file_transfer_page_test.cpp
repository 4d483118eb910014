/*
 * Drives the file transfer page against a fake main window: which buttons each role and state
 * shows, how progress and errors appear, and what a click sends. A page is built from a target, a
 * peer name, a first status and the link; push() then plays another window by handing a status to
 * the link's handler, and the tests read the page's widgets. Clicks go the other way, and the fake
 * records each call and can hold its answer back until the page is gone. The last test covers the
 * text for file sizes.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/models/contact_records.h"
#include "app/features/file_transfer/screens/file_size_text.h"
#include "app/features/file_transfer/screens/file_transfer_page.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/styles/design.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/mid_flight.h"
#include "tests/support/recorded_log.h"

using namespace test_support;

namespace corvala {
namespace {

using enum FileTransferState;
using platform::multiwindow::MethodCall;

// The two roles differ in nothing but the role itself. The size of 1536 bytes is 1.5 times 1024,
// which the page shows as "1.5 KB".
FileTarget targetOf(FileTransferType role) {
    return {.toId = "102", .file = {.name = "report.pdf", .size = 1536}, .transferType = role, .md5 = "abc"};
}

// Lists the buttons as "method=label", in the fixed order of the loop that the expected lists
// follow. It asks isHidden() and not isVisible(), because the children of a page that was not
// shown are not visible even when nothing hid them.
std::vector<std::string> visibleButtons(const FileTransferPage& page) {
    std::vector<std::string> shown;
    for (const std::string method : {"fileTransferApprove", "fileTransferDecline", "fileTransferRepeat",
                                     "fileTransferOpenFile", "fileTransferShowFolder"}) {
        if (!page.actionButton(method)->isHidden()) shown.push_back(method + "=" + page.actionButton(method)->text().toStdString());
    }
    return shown;
}

// Waits for the handler to finish, so the widgets can be checked right after the call.
void push(FakeMainWindow& link, int fromWindowId, const FileTransferStatus& status) {
    test_support::awaitTask(link.handler(MethodCall{"fileTransferStateChanged", status.toJson().dump(), fromWindowId}));
}

class FileTransferPageTest : public ::testing::Test {
protected:
    void SetUp() override { styles::DesignStorage::setDesign(); }

    l10n::CorvalaLocalizations texts_ = l10n::CorvalaLocalizations::load("en");
    FakeMainWindow link_;
};

TEST_F(FileTransferPageTest, ButtonsFollowTheRoleAndTheState) {
    using enum FileTransferType;
    // An empty list means no button at all. The fileTransferDecline button has two labels:
    // "Decline" for a receiver who has not answered yet, "Cancel" in the other rows that show it.
    const struct {
        FileTransferType role;
        FileTransferState state;
        std::vector<std::string> buttons;
    } cases[] = {
        {recieve, approving, {"fileTransferApprove=Accept", "fileTransferDecline=Decline"}},
        {recieve, connectingToProxy, {"fileTransferDecline=Cancel"}},
        {recieve, transferring, {"fileTransferDecline=Cancel"}},
        {recieve, transferred, {"fileTransferOpenFile=Open file", "fileTransferShowFolder=Show folder"}},
        {recieve, declined, {}},
        {recieve, error, {}},
        {send, approving, {"fileTransferDecline=Cancel"}},
        {send, connectingToProxy, {"fileTransferDecline=Cancel"}},
        {send, transferring, {"fileTransferDecline=Cancel"}},
        {send, transferred, {}},
        {send, declined, {"fileTransferRepeat=Repeat"}},
        {send, error, {"fileTransferRepeat=Repeat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::enumText(c.role) + " " + platform::enumText(c.state));
        // Reached both at the start and by a push.
        FileTransferPage started(targetOf(c.role), "Ann Lee", {.transferState = c.state}, texts_, link_);
        EXPECT_EQ(visibleButtons(started), c.buttons);
        // This page starts from the default status, which waits for approval, so in the other rows
        // its buttons depend on the push.
        FileTransferPage pushed(targetOf(c.role), "Ann Lee", {}, texts_, link_);
        push(link_, 0, {.transferState = c.state});
        EXPECT_EQ(visibleButtons(pushed), c.buttons);
    }
}

TEST_F(FileTransferPageTest, ALongFileNameIsCutInTheMiddleSoItsExtensionStays) {
    FileTarget target = targetOf(FileTransferType::recieve);
    // These 305 characters do not fit a page 700 pixels wide, so the label has to shorten them.
    // The expected ending "q.xlsx" shows that the cut falls before the extension, and U+2026 is
    // the ellipsis put in its place.
    target.file.name = std::string(300, 'q') + ".xlsx";
    FileTransferPage page(target, "Ann Lee", {}, texts_, link_);
    page.resize(700, 350);
    page.show();
    const QString shown = page.nameText().shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("qqq")) && shown.endsWith(QStringLiteral("q.xlsx")) &&
                shown.contains(QChar(0x2026)))
        << shown.toStdString();
}

TEST_F(FileTransferPageTest, ShowsTheTransferAndFollowsOnlyWindowZero) {
    FileTransferPage page(targetOf(FileTransferType::recieve), "Ann Lee", {}, texts_, link_);
    page.resize(700, 350);
    page.show();
    EXPECT_EQ(page.directionText().text(), "Incoming file from Ann Lee");
    EXPECT_EQ(page.nameText().text(), "report.pdf");
    EXPECT_EQ(page.sizeText().text(), "1.5 KB");
    EXPECT_EQ(page.stateText().text(), "Waiting for approval");
    EXPECT_TRUE(page.progress().isHidden());

    push(link_, 0, {.percents = 42.4, .currentBytes = 650, .transferState = transferring});
    EXPECT_EQ(page.stateText().text(), "Transferring");
    EXPECT_FALSE(page.progress().isHidden());
    // The bar holds whole numbers, so 42.4 percent becomes 42.
    EXPECT_EQ(page.progress().value(), 42);
    // Another child window cannot move this one.
    push(link_, 2, {.fileTransferError = "forged", .transferState = error});
    // The push from window 2 left the state as window 0 last set it.
    EXPECT_EQ(page.status().transferState, transferring);
    push(link_, 0, {.fileTransferError = "Peer <b>left</b>", .transferState = error});
    EXPECT_EQ(page.stateText().text(), "Error");
    EXPECT_FALSE(page.errorText().isHidden());
    EXPECT_EQ(page.errorText().text(), "Peer <b>left</b>");
    // With the plain text format the tags in the message appear as typed and are not rendered as
    // bold.
    EXPECT_EQ(page.errorText().textFormat(), Qt::PlainText);
}

TEST_F(FileTransferPageTest, ButtonsAskWindowZeroWithTheTarget) {
    const auto target = targetOf(FileTransferType::recieve);
    FileTransferPage page(target, "Ann Lee", {}, texts_, link_);
    page.show();
    QTest::mouseClick(page.actionButton("fileTransferApprove"), Qt::LeftButton);
    // The click only starts the call; the answer arrives through the event loop, so the test has
    // to wait for it.
    ASSERT_TRUE(test_support::waitUntil([&] { return link_.answered["fileTransferApprove"] == 1; }));
    EXPECT_EQ(link_.callsOf("fileTransferApprove"), std::vector{target.toJson().dump()});
}

// The transfer's window closes while window 0 has not yet answered Accept:
// the answer that comes later is dropped quietly.
TEST_F(FileTransferPageTest, APageClosedMidFlightDropsTheLateAnswerQuietly) {
    test_support::RecordedLog log;
    const auto target = targetOf(FileTransferType::recieve);
    // A raw pointer, because the close step deletes the page while its call is still open. The
    // steps capture it by reference, so it must stay in scope until runMidFlight() returns.
    FileTransferPage* page = nullptr;
    const std::vector<test_support::MidFlightRow> rows = {
        {.name = "file-transfer accept",
         .open =
             [&, this] {
                 page = new FileTransferPage(target, "Ann Lee", {}, texts_, link_);
                 page->show();
                 // While this completion is set and not completed, the fake holds back its answer
                 // to Accept.
                 link_.answersHeld = std::make_shared<platform::Completion<bool>>();
             },
         .start = [&] { QTest::mouseClick(page->actionButton("fileTransferApprove"), Qt::LeftButton); },
         .close = [&] { delete page; },
         .answer =
             [this] {
                 // The page is already deleted when the answer is released here.
                 link_.answersHeld->complete(true);
                 EXPECT_TRUE(test_support::waitUntil([&] { return link_.answered["fileTransferApprove"] == 1; }));
             },
         .kept = [&, this] { return link_.callsOf("fileTransferApprove") == std::vector{target.toJson().dump()}; }},
    };
    test_support::runMidFlight(rows, log.lines);
}

TEST_F(FileTransferPageTest, StartAsksForTheStatusAndThePeer) {
    link_.answers["fileTransferStateRequest"] =
        FileTransferStatus{.percents = 10, .currentBytes = 100, .transferState = transferring}.toJson().dump();
    Contact ann;
    ann.displayName = "Ann Lee";
    link_.answers["findContactByName"] = ann.toJson();
    auto* page =
        test_support::awaitTask(makeFileTransferPage(targetOf(FileTransferType::send), texts_, link_, nullptr));
    // The factory returns a raw pointer; the unique_ptr deletes the page at the end of the test,
    // also when an expectation fails.
    std::unique_ptr<FileTransferPage> owned(page);
    // The peer is looked up by the target's toId, and the name found goes into the direction text.
    EXPECT_EQ(link_.callsOf("findContactByName"), std::vector<std::string>{"102"});
    EXPECT_EQ(page->directionText().text(), "Sending file to Ann Lee");
    EXPECT_EQ(page->status().transferState, transferring);
}

TEST(FileSizeText, StepsOf1024WithTheLocalesDecimalSign) {
    // Whole bytes have no decimals and larger units have one: 300 KB is 0.29 MB, so 5 MB and 300
    // KB reads "5.3 MB". The LL suffix keeps 3 GB from overflowing a 32-bit int.
    const struct {
        std::int64_t bytes;
        const char* english;
        const char* russian;
    } cases[] = {
        {0, "0 B", "0 B"},
        {1023, "1023 B", "1023 B"},
        {1536, "1.5 KB", "1,5 KB"},
        {5 * 1024 * 1024 + 300 * 1024, "5.3 MB", "5,3 MB"},
        {3LL * 1024 * 1024 * 1024, "3.0 GB", "3,0 GB"},
    };
    for (const auto& c : cases) {
        // fileSizeText() takes no locale and follows the default one, which is shared by the whole
        // process; English is set again at the end for the tests that run later.
        QLocale::setDefault(QLocale("en"));
        EXPECT_EQ(fileSizeText(c.bytes).toStdString(), c.english);
        QLocale::setDefault(QLocale("ru"));
        EXPECT_EQ(fileSizeText(c.bytes).toStdString(), c.russian);
    }
    QLocale::setDefault(QLocale("en"));
}

}  // namespace
}  // namespace corvala
