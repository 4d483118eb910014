/*
 * Carries out commands that arrive as text from the message bus: dial a number, hang up the card's
 * call, come back online or transfer the current ACD call. handleBusCommand reads the body and
 * picks a helper by the event's name; other events are ignored. The helpers check the present call
 * or presence and return quietly when the command does not fit it. Exceptions from reading or from
 * a helper are reported there and do not reach the caller.
 */
#include "app/hub/bus_commands.h"

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"
#include "app/core/utils/addresses.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/dialling.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/calls/state/transfer_steps.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_call_details.h"
#include "app/hub/app_state_notifier.h"
#include "app/services/bus/bus_messages.h"
#include "app/session/account/domain.h"
#include "platform/core/guarded.h"

namespace corvala {
namespace {

using telvox::PjsipInvState;

std::string guiNumber(const std::string& number, const std::string& domainName) {
    return utils::toGuiUri(QString::fromStdString(number), QString::fromStdString(domainName)).toStdString();
}

// The contact search fills the details; the card's marks are set afterwards on its result, so they
// hold whether or not a contact matched.
CallDetails cardCallDetails(platform::state::Ref& ref, const std::string& number, const CardCallCommand& command) {
    CallDetails details =
        searchCallDetails(number, ref.read(persistentContactsProvider), ref.read(domainProvider).domainName);
    details.fromCard = true;
    details.communicationId = command.communicationId;
    return details;
}

void makeCardCall(platform::state::Ref& ref, const nlohmann::json& payload) {
    const auto command = CardCallCommand::fromJson(payload, "LocalMakeCallPayload");
    const auto number =
        QString::fromStdString(guiNumber(command.number, ref.read(domainProvider).domainName)).trimmed().toStdString();
    // Tested after conversion and trimming, so a number of which nothing remains is not dialled.
    if (number.empty()) return;
    dialDetails(ref, cardCallDetails(ref, number, command), utils::DialOrigin::outside);
}

// Ringing and connecting calls count as running too; only the null and disconnected states do not.
bool running(const CallState& call) {
    return call.state != PjsipInvState::pjsipInvStateDisconnected && call.state != PjsipInvState::pjsipInvStateNull;
}

void endCardCall(platform::state::Ref& ref) {
    const auto callId = ref.read(formCardCallIdProvider);
    // A command that comes after the call has ended does nothing, since its state is then
    // disconnected.
    if (callId && running(ref.read(callStateProvider(*callId)))) ref.read(callControlPortProvider)->hangupCall(*callId);
}

void comeBackOnline(platform::state::Ref& ref, const nlohmann::json& payload) {
    const auto state = payload.find("state");
    // The match is exact, in lower case. A payload that is not an object has no "state" to find,
    // and a value that is not a string compares unequal, so neither throws.
    if (state == payload.end() || *state != "online") return;
    auto presence = ref.notifier(appStateControllerProvider)->presence();
    if (!presence) return;
    // Changes a copy of the current presence, so its other fields go along unchanged.
    presence->statusText = "Online";
    ref.read(callControlPortProvider)->updatePresence(presence);
}

void transferAcdCall(platform::state::Ref& ref, const nlohmann::json& payload) {
    const auto command = CardCallCommand::fromJson(payload, "LocalConferenceCallPayload");
    const auto acdCall = ref.notifier(appStateControllerProvider)->state().currentAcdCall;
    // The ACD call must be set and confirmed, that is, answered. A command that arrives during
    // another transfer is dropped, not queued.
    if (!acdCall || ref.read(callStateProvider(*acdCall)).state != PjsipInvState::pjsipInvStateConfirmed ||
        ref.read(transferringCallProvider)) {
        return;
    }
    const auto number = guiNumber(command.number, ref.read(domainProvider).domainName);
    startAttendedTransfer(ref, *acdCall, cardCallDetails(ref, number, command), utils::DialOrigin::outside);
}

}  // namespace

void handleBusCommand(platform::state::Ref& ref, const QByteArray& body) {
    const std::string_view text(body.constData(), static_cast<std::size_t>(body.size()));
    // Logged before parsing, so a body that cannot be read still leaves an excerpt in the log.
    logging::appLog().info("amqpdbgr receive " + logging::excerpt(text));
    try {
        const auto command = BusCommand::read(text);
        if (!command) return;
        if (command->event == "LocalMakeCall") {
            makeCardCall(ref, command->payload);
        } else if (command->event == "LocalCallTerminated") {
            endCardCall(ref);
        } else if (command->event == "StateOperator") {
            comeBackOnline(ref, command->payload);
        } else if (command->event == "LocalConferenceCall") {
            transferAcdCall(ref, command->payload);
        }
    } catch (const std::exception&) {
        platform::reportException(std::current_exception(), "amqpdbgr command");
    }
}

}  // namespace corvala
