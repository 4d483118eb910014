/*
 * Builds the scenes that show calls in progress: a full panel, a call being transferred, and a
 * tile with its context menu open. Each scene first writes its calls into the fixture's scope and
 * then builds a page whose panel reads from that same scope. The menu scene also queues an event
 * that is sent to a tile once the event loop runs.
 */
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "app/features/calls/screens/active_call_tile.h"
#include "app/features/calls/screens/active_calls_expansion_panel.h"
#include "app/features/calls/state/calls.h"
#include "platform/overlays/context_menu_host.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {

using corvala::CallState;
using corvala::CallType;
using corvala::ContactType;
using enum telvox::PjsipInvState;

// Writes each call's state and details under its callId, which also serves as the contact's id, so
// the ids within one scene must differ: a repeated one would overwrite the earlier call and still
// be listed twice. An empty vector leaves an empty list.
void showCalls(ScreenFixture& fixture, const std::vector<ShownCall>& calls) {
    auto& scope = fixture.scope();
    std::vector<int> ids;
    for (const auto& [state, contactType, name, number] : calls) {
        scope.set(corvala::callStateProvider(state.callId), state);
        scope.set(corvala::callDetailsProvider(state.callId),
                  {.contact = {.id = state.callId, .contactType = contactType, .displayName = name},
                   .number = {.number = number}});
        ids.push_back(state.callId);
    }
    // Set last, so that whoever follows the list finds an entry behind every id.
    scope.set(corvala::callIdsProvider, ids);
}

namespace {

// The panel at the bottom of a page, as between the contacts and the dial pad.
QWidget* panelPage(ScreenFixture& fixture) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the spare height and so pushes the panel to the bottom.
    column->addStretch();
    column->addWidget(new corvala::ActiveCallsExpansionPanel(fixture.scope()));
    return new platform::overlays::ContextMenuHost(page(column));
}

// Muted, held and recording at once, so that the marks for all three have to fit on one tile. Two
// scenes share it.
const ShownCall talkingMutedHeldRecording{
    {.callId = 3, .callType = CallType::inc, .talkTime = 3903, .muted = true, .hold = true,
     .state = pjsipInvStateConfirmed, .isRecording = true},
    ContactType::group, "Sales queue", "500"};

}  // namespace

// More calls than the panel shows at once, with a long name, a long number,
// a Russian name and a name that looks like markup.
QWidget* activeCalls(ScreenFixture& fixture) {
    // The first call has an empty name and an unknown contact, which leaves only its long number
    // to show. The others vary direction, state, hold and recording.
    showCalls(fixture, {{{.callId = 1, .callType = CallType::inc, .state = pjsipInvStateEarly},
                         ContactType::unknown, "", longNumber},
                        {{.callId = 2, .callType = CallType::out, .state = pjsipInvStateCalling},
                         ContactType::domainUsers, "Anna Petrova", "300"},
                        talkingMutedHeldRecording,
                        {{.callId = 5, .callType = CallType::inc, .talkTime = 61, .state = pjsipInvStateConfirmed,
                          .isRecording = true},
                         ContactType::domainUsers, longName, "301"},
                        {{.callId = 6, .callType = CallType::out, .talkTime = 7, .hold = true,
                          .state = pjsipInvStateConfirmed},
                         ContactType::domainUsers, russianName, "302"},
                        {{.callId = 7, .callType = CallType::out, .state = pjsipInvStateCalling},
                         ContactType::domainUsers, markupName, "303"}});
    return panelPage(fixture);
}

QWidget* activeCallTransfer(ScreenFixture& fixture) {
    showCalls(fixture, {{{.callId = 4, .callType = CallType::out, .talkTime = 75, .isTransferring = true,
                          .state = pjsipInvStateConfirmed},
                         ContactType::domainUsers, longName, "205"}});
    return panelPage(fixture);
}

QWidget* activeCallMenu(ScreenFixture& fixture) {
    showCalls(fixture, {talkingMutedHeldRecording, {{.callId = 5, .callType = CallType::inc, .talkTime = 61,
                                                     .state = pjsipInvStateConfirmed},
                                                    ContactType::domainUsers, longName, "301"}});
    QWidget* content = panelPage(fixture);
    // Deferred to the event loop, because the tile has no final place on the screen until the
    // caller has mounted the page, and mapToGlobal depends on it. With content as the context
    // object, the timer is dropped if the page is destroyed first.
    QTimer::singleShot(0, content, [content] {
        // Relies on the calls having been written before the panel was built, so that there is a
        // tile to find.
        auto* tile = content->findChild<corvala::ActiveCallTile*>();
        // In the tile's own coordinates; the event carries the same point in global ones too.
        const QPoint at(120, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tile->mapToGlobal(at));
        // sendEvent delivers before it returns and doesn't take ownership, so the event can live
        // on the stack. Posting it would need one on the heap.
        QCoreApplication::sendEvent(tile, &event);
    });
    return content;
}

}  // namespace tour
