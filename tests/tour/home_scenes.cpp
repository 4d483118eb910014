/*
 * Shows the whole home page for a user and an operator, without the keypad, with an alert, and
 * with two calls at once. homeOverrides joins the overrides of the contacts screen and the home
 * page's top and adds two of its own, for the domain settings and the Pellix sign-in.
 */
#include <QTimer>

#include "app/features/calls/state/dial_field.h"
#include "app/features/home/screens/home.h"
#include "app/services/sip/sip_state.h"
#include "app/session/account/domain.h"
#include "app/session/account/pellix.h"
#include "platform/overlays/alert_host.h"
#include "platform/overlays/context_menu_host.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {
namespace {

namespace state = platform::state;
using DomainState = state::AsyncValue<std::optional<nimbo::DomainSettings>>;
using corvala::CallType;
using corvala::ContactType;
using enum telvox::PjsipInvState;

// The domain's settings as the scene sets them; nothing arrives by itself.
const auto shownDomainSettings = state::cell(DomainState{});

QWidget* home(ScreenFixture& fixture, bool keypad) {
    needMainWindow();
    fixture.scope().set(corvala::dialpadVisibilityProvider, keypad);
    return new platform::overlays::ContextMenuHost(new corvala::Home(fixture.scope()));
}

}  // namespace

std::vector<state::Override> homeOverrides() {
    std::vector<state::Override> all = contactsScreenOverrides();
    for (auto& override : homeTopOverrides()) all.push_back(std::move(override));
    // The provider watches the cell instead of holding a fixed value, so a scene can change the
    // domain settings later by setting shownDomainSettings, as homeOperatorAlert does.
    all.push_back(corvala::domainSettingsProvider.overrideWith(
        [](state::Ref& ref) { return ref.watch(shownDomainSettings); }));
    all.push_back(corvala::pellixAuthProvider.overrideWithValue(
        state::AsyncValue<std::optional<nimbo::SuccessfulAuthResponse>>::ofData(std::nullopt)));
    return all;
}

QWidget* homeUser(ScreenFixture& fixture) { return home(fixture, true); }

QWidget* homeUserNoKeypad(ScreenFixture& fixture) { return home(fixture, false); }

QWidget* homeOperator(ScreenFixture& fixture) { return home(fixture, true); }

QWidget* homeOperatorAlert(ScreenFixture& fixture) {
    QWidget* shown = home(fixture, true);
    // The fixture is captured by reference, so it has to outlive this callback. The host goes in
    // first and the settings second, so that an alert raised by them finds its host in place.
    QTimer::singleShot(0, shown, [shown, &fixture] {
        platform::overlays::AlertHost::install(*shown->window());
        nimbo::DomainSettings settings;
        settings.s112Type = 2;
        settings.s112Url = "https://card.example.test";
        fixture.scope().set(shownDomainSettings, DomainState::ofData(settings));
    });
    return shown;
}

QWidget* homeTwoCalls(ScreenFixture& fixture) {
    // The incoming call is in the early state and has an empty name, so only its number identifies
    // it; the outgoing one is confirmed and carries a name and a talk time.
    showCalls(fixture, {{{.callId = 1, .callType = CallType::inc, .state = pjsipInvStateEarly},
                         ContactType::unknown, "", "+7 916 000-11-22"},
                        {{.callId = 2, .callType = CallType::out, .talkTime = 125, .state = pjsipInvStateConfirmed},
                         ContactType::domainUsers, "Anna Petrova", "300"}});
    // As the hub marks a ringing call, so that the call button answers it.
    fixture.scope().set(corvala::isOneIncoming, true);
    return home(fixture, true);
}

}  // namespace tour
