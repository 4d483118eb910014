/*
 * Holds the scenes as one constant table, each row pairing a name and a window size with the
 * function that builds the content. A row may also say who is signed in and which function
 * supplies overrides; where it does not, the defaults of Scene apply, a plain user and no
 * overrides. The functions are only stored here, so building the table creates no widget and reads
 * no fixture.
 */
#include "scenes.h"

namespace tour {

const std::vector<Scene>& scenes() {
    // Rows fill the fields of Scene in their declared order, so a row with overrides must also
    // spell out the signed-in role, even when it is the default user. Two rows share
    // callThemesState and differ in their overrides, one giving a failed list and the other a
    // loading one. The taller login rows follow from the base height of 625: two fields in error
    // give 625 + 2 * 20 = 665, and the captcha gives 625 + 175 = 800.
    static const std::vector<Scene> table = {
        {"design-colours", {540, 540}, designColours},
        {"design-text-styles", {540, 440}, designTextStyles},
        {"theme-controls", {425, 760}, themeControls},
        {"icons-sheet", {1540, 1540}, iconsSheet},
        {"components-small", {425, 680}, componentsSmall},
        {"alert-error", {425, 600}, alertError},
        {"alert-info", {425, 600}, alertInfo},
        {"alert-form", {425, 600}, alertForm},
        {"loading-overlay", {425, 600}, loadingOverlay},
        {"messages-display", {425, 260}, messagesDisplay},
        {"call-buttons-idle", {320, 150}, callButtonsIdle},
        {"call-buttons-number", {320, 150}, callButtonsNumberTyped},
        {"call-buttons-ringing", {320, 150}, callButtonsRinging},
        {"call-buttons-in-call", {320, 150}, callButtonsInCall},
        {"volume-controls", {240, 420}, volumeControls},
        {"dialer-keypad", {425, 275}, dialerKeypad},
        {"dialer-no-keypad", {425, 130}, dialerNoKeypad},
        {"dialer-recents", {425, 275}, dialerRecents},
        {"dialer-recents-empty", {425, 275}, dialerRecentsEmpty},
        {"dialer-drop-hover", {425, 275}, dialerDropHover},
        {"appbar-user", {425, 170}, appBarUser, SignedIn::user, homeTopOverrides},
        {"appbar-user-away", {425, 170}, appBarUserAway, SignedIn::user, homeTopOverrides},
        {"appbar-operator", {425, 170}, appBarOperator, SignedIn::callOperator, homeTopOverrides},
        {"menu-contacts", {425, 170}, menuContacts, SignedIn::callOperator, homeTopOverrides},
        {"menu-history-badge", {425, 170}, menuHistoryBadge, SignedIn::user, homeTopOverrides},
        {"search-number", {425, 170}, searchNumberTyped, SignedIn::user, homeTopOverrides},
        {"browser-view", {480, 320}, browserView},
        {"frame-panel-hidden", {425, 600}, framePanelHidden},
        {"frame-panel-shown", {1225, 600}, framePanelShown},
        {"route-settings", {1225, 600}, routeSettings},
        {"call-themes-closed", {425, 300}, callThemesClosed, SignedIn::supervisor, themesShown},
        {"call-themes-open", {425, 300}, callThemesOpen, SignedIn::supervisor, themesShown},
        {"call-theme-create", {425, 600}, callThemeCreate, SignedIn::supervisor, themesShown},
        {"call-themes-error", {425, 160}, callThemesState, SignedIn::callOperator, themesFailed},
        {"call-themes-loading", {425, 160}, callThemesState, SignedIn::callOperator, themesLoading},
        {"contact-tile", {425, 600}, contactTiles, SignedIn::user, contactOverrides},
        {"contact-menu", {425, 300}, contactMenu},
        {"transfer-chooser", {425, 600}, transferChooser},
        // The login screen grows its window by 20 px per field in error and 175 px for the captcha.
        {"login-empty", {360, 625}, loginEmpty},
        {"login-saved", {360, 625}, loginSaved},
        {"login-errors", {360, 665}, loginErrors},
        {"login-captcha", {360, 800}, loginCaptcha},
        {"login-unregistered", {360, 625}, loginUnregistered},
        {"login-auto", {360, 625}, loginAuto},
    };
    // The same vector is returned on every call, so references to its rows stay valid until static
    // objects are destroyed.
    return table;
}

}  // namespace tour
