#pragma once

// The scenes of the screen tour. Each builds its content over a fresh
// ScreenFixture (signed in as `who`, in the language being rendered); the
// tour mounts it in a window of exactly `size` and saves what it shows.
// A new scene is one row of the table in scene_table.cpp.

#include <QSize>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/core/models/app_enums.h"
#include "app/core/models/call_records.h"
#include "platform/state/handle.h"
#include "tests/support/screen_fixture.h"

namespace tour {

using test_support::ScreenFixture;
using test_support::SignedIn;

// Scene sizes: a part of the page column as tall as given, the column at
// the window's full width or beside the details panel.
inline QSize inColumn(int height) { return {test_support::mainColumnWidth, height}; }
inline QSize besideDetails(int height) { return {test_support::columnBesideDetailsWidth, height}; }

struct Scene {
    const char* name;
    QSize size;
    std::function<QWidget*(ScreenFixture&)> build;
    SignedIn who = SignedIn::user;
    // Added to the scope's overrides.
    std::function<std::vector<platform::state::Override>()> overrides{};
    // A sheet of the design: a document at a size of its own, not a screen.
    bool sheet = false;
};

const std::vector<Scene>& scenes();

// The history screen: each tab, an open row with its player, the empty
// list, the end of a searched list and the date picker (history_scenes.cpp).
QWidget* historyAll(ScreenFixture& fixture);
QWidget* historyIncoming(ScreenFixture& fixture);
QWidget* historyOutgoing(ScreenFixture& fixture);
QWidget* historyMissing(ScreenFixture& fixture);
QWidget* historyPlayer(ScreenFixture& fixture);
QWidget* historyEmpty(ScreenFixture& fixture);
QWidget* historyEnd(ScreenFixture& fixture);
QWidget* historyDate(ScreenFixture& fixture);

// Design and theme (design_scenes.cpp).
QWidget* designColours(ScreenFixture& fixture);
QWidget* designTextStyles(ScreenFixture& fixture);
QWidget* themeControls(ScreenFixture& fixture);

// Every shipped image (icon_scenes.cpp).
QWidget* iconsSheet(ScreenFixture& fixture);

// The small shared components (component_scenes.cpp).
QWidget* componentsSmall(ScreenFixture& fixture);

// Alerts, the loading overlay and the message displays (alert_scenes.cpp).
QWidget* alertError(ScreenFixture& fixture);
QWidget* alertInfo(ScreenFixture& fixture);
QWidget* alertForm(ScreenFixture& fixture);
QWidget* loadingOverlay(ScreenFixture& fixture);
QWidget* messagesDisplay(ScreenFixture& fixture);

// The top of the home page: app bar, menu and search field (home_bar_scenes.cpp).
std::vector<platform::state::Override> homeTopOverrides();
QWidget* appBarUser(ScreenFixture& fixture);
QWidget* appBarUserAway(ScreenFixture& fixture);
QWidget* appBarOperator(ScreenFixture& fixture);
QWidget* menuContacts(ScreenFixture& fixture);
QWidget* menuHistoryBadge(ScreenFixture& fixture);
QWidget* searchNumberTyped(ScreenFixture& fixture);

// The settings screen (settings_scenes.cpp).
QWidget* settingsMenu(ScreenFixture& fixture);
QWidget* settingsCommonTop(ScreenFixture& fixture);
QWidget* settingsCommonBottom(ScreenFixture& fixture);
QWidget* settingsAbout(ScreenFixture& fixture);
// The audio and codecs pages over a fake engine and a null sound card.
std::vector<platform::state::Override> audioPageOverrides();
QWidget* settingsAudio(ScreenFixture& fixture);
QWidget* settingsCodecs(ScreenFixture& fixture);
QWidget* settingsCodecsNone(ScreenFixture& fixture);
QWidget* settingsReregister(ScreenFixture& fixture);

// The main window's frame and routes (frame_scenes.cpp).
QWidget* framePanelHidden(ScreenFixture& fixture);
QWidget* framePanelShown(ScreenFixture& fixture);
QWidget* framePanelClosed(ScreenFixture& fixture);
QWidget* routeSettings(ScreenFixture& fixture);

// The transfer input under a call's row in each of its modes (transfer_scenes.cpp).
QWidget* transferNumberEntry(ScreenFixture& fixture);
QWidget* transferConference(ScreenFixture& fixture);
// Sets call `call` transferring, attended, to a target of that name that answered.
void answeredAttendedTransfer(ScreenFixture& fixture, int call, const std::string& name);
QWidget* transferBlindStatus(ScreenFixture& fixture);
QWidget* transferBlindError(ScreenFixture& fixture);

// The campaign panel in each state of its campaign (campaign_scenes.cpp).
QWidget* campaignInit(ScreenFixture& fixture);
QWidget* campaignIdle(ScreenFixture& fixture);
QWidget* campaignCalling(ScreenFixture& fixture);
QWidget* campaignFinished(ScreenFixture& fixture);

// Calls as the call rules list them, with whom each is (active_calls_scenes.cpp).
struct ShownCall {
    corvala::CallState state;
    corvala::ContactType contactType;
    std::string name;
    std::string number;
};
void showCalls(ScreenFixture& fixture, const std::vector<ShownCall>& calls);

// The active calls panel: ringing, dialling and talking calls, a call
// unfolded in transfer mode, and a call's menu (active_calls_scenes.cpp).
QWidget* activeCalls(ScreenFixture& fixture);
QWidget* activeCallTransfer(ScreenFixture& fixture);
QWidget* activeCallMenu(ScreenFixture& fixture);

// The operator panel's call-theme column in after-call work (call_theme_scenes.cpp):
// the scope's group list (overrides) and what the scene does with it.
std::vector<platform::state::Override> themesShown();
std::vector<platform::state::Override> themesLoading();
std::vector<platform::state::Override> themesFailed();
QWidget* callThemesClosed(ScreenFixture& fixture);
QWidget* callThemesOpen(ScreenFixture& fixture);
QWidget* callThemeCreate(ScreenFixture& fixture);
// The column as the list's state leaves it.
QWidget* callThemesState(ScreenFixture& fixture);

// The operator panel's strip over a hub state of the scene's choosing
// (operator_scenes.cpp); after-call work adds the group's themes.
std::vector<platform::state::Override> operatorHub();
std::vector<platform::state::Override> operatorHubInAfterCallWork();
QWidget* operatorWaiting(ScreenFixture& fixture);
QWidget* operatorBreak(ScreenFixture& fixture);
QWidget* operatorAwayNotReady(ScreenFixture& fixture);
QWidget* operatorAlerting(ScreenFixture& fixture);
QWidget* operatorConnectedTransfer(ScreenFixture& fixture);
QWidget* operatorConference(ScreenFixture& fixture);
QWidget* operatorAftercall(ScreenFixture& fixture);

// The contact tile: closed, open and selectable tiles, the tile's menu
// during a call, and the dialog choosing which of two calls to transfer
// (contact_scenes.cpp).
std::vector<platform::state::Override> contactOverrides();
QWidget* contactTiles(ScreenFixture& fixture);
QWidget* contactMenu(ScreenFixture& fixture);

// The contacts screen and the subscriptions page (contacts_screen_scenes.cpp).
std::vector<platform::state::Override> contactsScreenOverrides();

// The whole home page (home_scenes.cpp): a user with and without the
// keypad, an operator, an operator told about missing card settings, and two
// calls at once.
std::vector<platform::state::Override> homeOverrides();
QWidget* homeUser(ScreenFixture& fixture);
QWidget* homeUserNoKeypad(ScreenFixture& fixture);
QWidget* homeOperator(ScreenFixture& fixture);
QWidget* homeOperatorAlert(ScreenFixture& fixture);
QWidget* homeTwoCalls(ScreenFixture& fixture);
QWidget* contactsUsers(ScreenFixture& fixture);
QWidget* contactsDomain(ScreenFixture& fixture);
QWidget* contactsPersonal(ScreenFixture& fixture);
QWidget* contactsOnline(ScreenFixture& fixture);
QWidget* contactsFavourites(ScreenFixture& fixture);
QWidget* contactsSearch(ScreenFixture& fixture);
QWidget* contactsExpanded(ScreenFixture& fixture);
QWidget* contactsGroupMenu(ScreenFixture& fixture);
QWidget* settingsSubscriptions(ScreenFixture& fixture);
QWidget* transferChooser(ScreenFixture& fixture);

// The login screen (login_scenes.cpp).
QWidget* loginEmpty(ScreenFixture& fixture);
QWidget* loginSaved(ScreenFixture& fixture);
QWidget* loginErrors(ScreenFixture& fixture);
QWidget* loginCaptcha(ScreenFixture& fixture);
QWidget* loginUnregistered(ScreenFixture& fixture);
QWidget* loginAuto(ScreenFixture& fixture);

// The call and hang-up buttons and the volume controls (call_scenes.cpp).
QWidget* callButtonsIdle(ScreenFixture& fixture);
QWidget* callButtonsNumberTyped(ScreenFixture& fixture);
QWidget* callButtonsRinging(ScreenFixture& fixture);
QWidget* callButtonsInCall(ScreenFixture& fixture);
QWidget* volumeControls(ScreenFixture& fixture);

// The dial area (dial_scenes.cpp): keypad and field, no keypad, the recent
// calls open with and without entries, a drag over the field.
QWidget* dialerKeypad(ScreenFixture& fixture);
QWidget* dialerNoKeypad(ScreenFixture& fixture);
QWidget* dialerRecents(ScreenFixture& fixture);
QWidget* dialerRecentsEmpty(ScreenFixture& fixture);
QWidget* dialerDropHover(ScreenFixture& fixture);

// The chat window over a long chat or an empty one (each scene's overrides),
// and the too-long alert over the long chat (chat_scenes.cpp).
std::vector<platform::state::Override> longChatWindow();
std::vector<platform::state::Override> emptyChatWindow();
QWidget* chatWindow(ScreenFixture& fixture);
QWidget* chatMessageTooLong(ScreenFixture& fixture);

// The file-transfer window: an offer, a receive under way and done, a failed send (file_transfer_scenes.cpp).
QWidget* fileTransferOffer(ScreenFixture& fixture);
QWidget* fileTransferProgress(ScreenFixture& fixture);
QWidget* fileTransferDone(ScreenFixture& fixture);
QWidget* fileTransferError(ScreenFixture& fixture);

// Embedded browsers (browser_scenes.cpp).
QWidget* browserView(ScreenFixture& fixture);

// The web panels' tab view (webview_scenes.cpp): the account panel and two
// invite panels, one of them still loading, over the fake browser plugin.
std::vector<platform::state::Override> webviewPanels();
QWidget* webviewTabs(ScreenFixture& fixture);

}  // namespace tour
