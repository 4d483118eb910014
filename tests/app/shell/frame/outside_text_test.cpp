// Every place that shows a name or another text from outside (the PBX, a
// caller, a page) shows it as the characters it holds. Read as markup, an
// image of /dev/zero would make the process read until memory runs out, so
// the places are checked before anything lays them out.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTextDocumentFragment>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/calls/screens/active_call_tile.h"
#include "app/features/calls/screens/fit_text_label.h"
#include "app/features/calls/state/calls.h"
#include "app/features/chats/screens/chat_page.h"
#include "app/features/contacts/screens/contact_tile.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/file_transfer/screens/file_transfer_page.h"
#include "app/features/history/screens/history_call_icon.h"
#include "app/features/history/screens/history_row_body.h"
#include "app/features/history/screens/history_row_header.h"
#include "app/features/operator/screens/operator_control.h"
#include "app/features/operator/screens/operator_panel_state.h"
#include "app/features/web_panels/screens/card_overlay.h"
#include "app/features/web_panels/screens/webview_view.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/components/safe_string_with_query.h"
#include "tests/app/features/chats/screens/chat_window_fixture.h"
#include "tests/support/fake_panel_world.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

using namespace test_support;

namespace corvala {
namespace {

using enum telvox::PjsipInvState;

// What a user reads of a widget's text.
QString readAs(const QString& text, bool rich) { return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text; }

// The escaped form counts too, so that text prepared for markup is found: "Tom & Jerry" also
// matches "Tom &amp; Jerry". Whether that form reads correctly is decided by the caller.
bool holds(const QString& text, const QString& name) { return text.contains(name) || text.contains(name.toHtmlEscaped()); }

// Every label and tooltip under `root` that holds the name (as it stands or
// escaped) must read as the name, and one of them, or a widget that paints
// its text, must show it.
void expectShownAsItStands(const QWidget& root, const QString& name) {
    // The root is added by hand because findChildren returns descendants, and a place may show the
    // name on its outermost widget.
    std::vector<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<QWidget*>()) widgets.push_back(child);
    bool shown = false;
    for (const QWidget* widget : widgets) {
        std::vector<std::pair<QString, QString>> read;  // what is set, what the user reads
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            // Follows Qt's own choice: an AutoText label turns rich when its text looks like
            // markup. Such a label set to "<b>x</b>" reads as "x" and fails, while a plain one
            // reads as it stands.
            const bool rich = label->textFormat() == Qt::RichText ||
                              (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            read.emplace_back(label->text(), readAs(label->text(), rich));
        } else if (const auto* painted = qobject_cast<const components::ElidedLabel*>(widget)) {
            // The painting widgets are taken to show their text literally, so what is set and what
            // is read are the same.
            read.emplace_back(painted->text(), painted->text());
        } else if (const auto* painted = qobject_cast<const components::SafeTileQueryString*>(widget)) {
            read.emplace_back(painted->text(), painted->text());
        } else if (const auto* painted = qobject_cast<const FitTextLabel*>(widget)) {
            read.emplace_back(painted->text(), painted->text());
        }
        // Tooltips have no format setting and Qt guesses from the text, so the same guess is made
        // here for every widget, whatever its class.
        read.emplace_back(widget->toolTip(), readAs(widget->toolTip(), Qt::mightBeRichText(widget->toolTip())));
        for (const auto& [set, seen] : read) {
            if (!holds(set, name)) continue;
            // Catches both mistakes. Unescaped markup in a rich label loses its tags, and an
            // escaped name in a plain label reads as "&lt;b&gt;x&lt;/b&gt;"; neither contains the
            // name "<b>x</b>".
            EXPECT_TRUE(seen.contains(name)) << widget->metaObject()->className() << " " << widget->objectName().toStdString()
                                             << " shows \"" << seen.toStdString() << "\"";
            shown = shown || seen.contains(name);
        }
    }
    // Without this, a place that left the name out altogether would pass, as there would be
    // nothing to compare.
    EXPECT_TRUE(shown) << "nowhere";
}

// One id for the call's details, its state and the operator's current call, which have to agree
// for the panel to find the caller.
constexpr int callId = 4;

// Starts from an unknown number and turns it into a known contact, so the display name differs
// from the number 300 and is what the place has to show.
CallDetails callerNamed(const std::string& name) {
    CallDetails details = CallDetails::unknown("300", "example.test");
    details.contact.contactType = ContactType::domainUsers;
    details.contact.displayName = name;
    return details;
}

// A cell the test can write to; the overridden app state watches it, so setting the cell changes
// what the operator panel sees.
const auto testAppState = platform::state::cell(AppState{});

class OutsideTextTest : public ::testing::Test {
protected:
    // The screen goes first, while the link, the panels and the log it may use still exist.
    // Objects left to deleteLater are then deleted here, since no event loop runs afterwards to do
    // it.
    ~OutsideTextTest() override {
        screen_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    platform::state::Scope& scope() { return screen_->scope(); }

    // Builds a fresh list at each call, as every place gets a new screen. The fake panels'
    // overrides come first and the rest are added to them.
    std::vector<platform::state::Override> overrides() {
        auto all = panels_.overrides();
        all.push_back(panelAppStateProvider.overrideWith([](platform::state::Ref& ref) { return ref.watch(testAppState); }));
        // Contacts and groups keep the default value of their asynchronous state, so no directory
        // has to be read.
        all.push_back(allContactsProvider.overrideWith([](platform::state::Ref&) { return platform::state::AsyncValue<ContactList>{}; }));
        all.push_back(allContactGroupsProvider.overrideWith(
            [](platform::state::Ref&) { return platform::state::AsyncValue<ContactGroupList>{}; }));
        // What a chat window's start gives its scope.
        all.push_back(mainWindowLinkProvider.overrideWithValue(std::shared_ptr<MainWindowLink>(&link_, [](MainWindowLink*) {})));
        // Covers chat "7" alone, the id with which the chat page is built below.
        all.push_back(chatStateProvider("7").overrideWith(
            [](platform::state::Ref& ref) { return std::make_shared<ChatStateNotifier>(ref, ChatState("7")); }));
        return all;
    }

    test_support::RecordedLog log_;
    // The scope receives it in a shared pointer whose deleter does nothing, so the fixture remains
    // the owner and must outlive the screen.
    FakeMainWindow link_;
    test_support::FakePanelWorld panels_;
    // Has to stay the last member: its initializer calls overrides(), which uses the panels and
    // the link declared above.
    std::optional<ScreenFixture> screen_{std::in_place, SignedIn::callOperator, "en", overrides()};
};

TEST_F(OutsideTextTest, NamesAndTextsFromOutsideShowAsTheyStandEverywhere) {
    // Each place makes what shows the name, not yet laid out.
    struct Place {
        const char* what;
        // Returns a new widget that the caller has to delete; what the widget reads from the scope
        // is set before it is built.
        std::function<QWidget*(const std::string& name)> show;
    };
    const std::vector<Place> places = {
        {"contact tile",
         [&](const std::string& name) {
             // The account name "boris" differs from the tested name, so finding the tested one
             // proves that the display name is shown.
             Contact contact{.id = 5, .contactType = ContactType::domainUsers, .displayName = name, .name = "boris",
                             .domainName = "example.test"};
             return new ContactTile(scope(), contact);
         }},
        {"operator panel",
         [&](const std::string& name) {
             scope().set(callDetailsProvider(callId), callerNamed(name));
             // An incoming call that is still ringing and came through the queue; with the app
             // state below naming the same call, the panel has a caller to show.
             scope().set(callStateProvider(callId),
                         CallState{.callId = callId, .callType = CallType::inc, .state = pjsipInvStateEarly, .isAcd = true});
             scope().set(testAppState, AppState{.currentAcdCall = callId,
                                                .appPresence = AppPresence{.statusText = "op_alerting"}});
             return new OperatorControl(scope());
         }},
        {"active calls row",
         [&](const std::string& name) {
             scope().set(callDetailsProvider(callId), callerNamed(name));
             return new ActiveCallTile(scope(), callId);
         }},
        {"active calls row of an unknown number",
         [&](const std::string& name) {
             // Here the text stands in place of the number, which covers callers that are not in
             // the contacts.
             scope().set(callDetailsProvider(callId), CallDetails::unknown(name, "example.test"));
             return new ActiveCallTile(scope(), callId);
         }},
        {"chat window title",
         [&](const std::string& name) {
             Contact contact = ann();
             contact.displayName = name;
             scope().set(chatContactProvider, contact);
             return new ChatPage("7", scope());
         }},
        {"file-transfer window",
         [&](const std::string& name) {
             // The name is passed both as the file's name and as the page's second argument, so
             // both ways into the page carry it.
             const FileTarget target{.toId = "102", .file = {.name = name, .size = 1536}, .md5 = "abc"};
             return new FileTransferPage(target, name, FileTransferStatus{}, scope().read(textsProvider), link_);
         }},
        {"history row",
         [&](const std::string& name) {
             nimbo::CallHistory entry;
             entry.abonent.caller = name;
             entry.abonent.callerNumber = "300";
             // A bare widget holds header and body together, so one check covers both and deleting
             // the row deletes them.
             auto* row = new QWidget;
             auto* header = new HistoryRowHeader(row);
             header->setEntry(entry, getCallTypeIcon(entry), QString());
             new HistoryRowBody(scope(), entry, row);
             return row;
         }},
        {"card overlay",
         [&](const std::string& name) {
             auto* overlay = new CardCreationOverlay;
             // The name is only part of the message, which is why the check looks for it inside a
             // text instead of comparing whole texts.
             overlay->present({.isError = true, .text = "Error creating card: " + name});
             return overlay;
         }},
        {"invite tab tooltip",
         [&](const std::string& name) {
             // The title comes from the page itself: the tab is added, made ready and then sent a
             // title message, in that order.
             const WebviewId invite = scope().notifier(webviewIdsProvider(WebviewUrlType::invite))->addWebview("https://crm.test/1");
             panels_.makeReady(scope(), invite);
             panels_.send(scope(), invite, {{"type", "titleChanged"}, {"value", name}});
             // The message is handled through the event loop, so the view is built after the title
             // has reached the state and its tooltip can carry it.
             test_support::waitUntil([&] { return scope().read(webviewStateProvider(invite)).currentTitle == name; });
             return new Webview(scope());
         }},
    };
    // The first two are lost if read as markup. The third has no tags and catches the opposite
    // mistake, an ampersand shown as "&amp;".
    for (const std::string name : {"<img src=\"/dev/zero\">", "<b>x</b>", "Tom & Jerry"}) {
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(place.what) + ": " + name);
            // Ends the old screen before the new overrides are made. With emplace alone they would
            // be built first, because its arguments are evaluated before the old value is
            // destroyed.
            screen_.reset();
            // A new scope for each place and name, so a caller or contact set for one place cannot
            // make the next one pass.
            screen_.emplace(SignedIn::callOperator, "en", overrides());
            // Declared inside the loop, so the widget is deleted at the end of its round, before
            // the scope it was built on is reset.
            const std::unique_ptr<QWidget> widget(place.show(name));
            expectShownAsItStands(*widget, QString::fromStdString(name));
        }
    }
}

}  // namespace
}  // namespace corvala
