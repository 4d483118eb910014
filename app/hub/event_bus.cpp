/*
 * Keeps one current AMQP session and replaces it in two steps: retire() moves it to retiring_ and
 * begins its tear-down, and startWhenIdle() builds the next once that list is empty. rebuild() and
 * tearDown() differ in the startWhenRetired_ flag they leave, which tells the tornDown handler
 * whether another session is wanted. Handlers that change the state or run a command first check
 * that their session is still the current one. publish() goes straight to that session and drops
 * the payload when there is none.
 */
#include "app/hub/event_bus.h"

#include <algorithm>

#include "app/core/logging/app_log.h"
#include "app/features/sign_in/state/deployment.h"
#include "app/hub/bus_commands.h"
#include "app/services/bus/amqp_session.h"
#include "app/services/bus/bus_messages.h"
#include "app/session/account/domain.h"
#include "app/session/account/token_notifier.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "platform/core/console.h"
#include "platform/core/guarded.h"
#include "platform/core/outside_json.h"

namespace corvala {
namespace {

// A fetch that failed keeps the earlier settings, and the bus goes on with
// them; while a fetch loads, the settings to come decide.
std::optional<nimbo::DomainSettings> loadedDomainSettings(platform::state::Ref& ref) {
    const auto settings = ref.read(domainSettingsProvider);
    // A reload may still carry the earlier value, so loading is tested first; a first fetch that
    // failed has no value and gives nullopt as well.
    if (settings.isLoading() || !settings.value) return std::nullopt;
    return *settings.value;
}

// The deployment's account, else the settings' (whose defaults are the PBX's).
BrokerCredentials busAccount(platform::state::Ref& ref) {
    if (const auto deployed = ref.read(auth::deployedBusAccountProvider)) return {deployed->user, deployed->password};
    const auto settings = ref.read(settingsProvider);
    return {settings->get(setting::busUser), settings->get(setting::busPassword)};
}

}  // namespace

EventBus::EventBus(platform::state::Ref& ref) : Notifier(ref) {}

EventBus::~EventBus() {
    // These were released from session_, so this list is their owner until tornDown comes; the
    // current session goes with its unique_ptr.
    for (auto* session : retiring_) delete session;
}

void EventBus::update(const std::function<void(EventBusState&)>& change) {
    EventBusState next = state();
    change(next);
    setState(std::move(next));
}

void EventBus::rebuild() {
    platform::printLine("amqpdbgr trying to CREATE with clean connections...");
    retire();
    // With nothing to retire the new session starts within this call, otherwise when tornDown
    // arrives. Several rebuilds during one tear-down set the same flag and end in one start, from
    // the settings read at that moment.
    startWhenRetired_ = true;
    startWhenIdle();
}

// The session being ended deletes the operator's queue: the next one
// declares it only after that, or it would lose its queue to the deletion.
void EventBus::startWhenIdle() {
    if (!startWhenRetired_ || !retiring_.empty()) return;
    // The request is used up before the checks below: if one of them returns, no session starts
    // until rebuild() is called again.
    startWhenRetired_ = false;
    const auto session = ref().read(authorizationDataProvider);
    const auto domain = loadedDomainSettings(ref());
    if (!session || !domain) return;
    logging::appLog().info("amqpdbgr rabbitUrl is " + withoutUserInfo(domain->rabbitUrl));
    const auto address = brokerAddress(domain->rabbitUrl, busAccount(ref()));
    if (!address) return;
    logging::appLog().info("amqpdbgr amqpClientProvider creating value with " + address->virtualHost);
    const std::string login = session->userName + "@" + session->domainName;
    logging::appLog().info("amqpdbgr operatorQueueProvider creating value with " + login);

    // session_ is null here, because the flag is set only by rebuild() after retire() emptied it.
    // As a session is built only while retiring_ is empty, that list never holds more than one.
    session_ = std::make_unique<AmqpSession>(
        *address, OperatorQueue{operatorQueueName(login), commandExchange, operatorRoutingKey(login)});
    // The plain pointer serves the handlers as the session's identity: after retire() it no longer
    // equals session_.get(). With receiver_ as context, the connections end with the bus.
    auto* current = session_.get();
    QObject::connect(current, &AmqpSession::consuming, &receiver_, [this, current](const QString& tag) {
        if (current != session_.get()) return;
        logging::appLog().info("amqpdbgr listening for " + tag.toStdString());
        update([&](EventBusState& s) { s.consumer = tag.toStdString(); });
    });
    QObject::connect(current, &AmqpSession::delivered, &receiver_, [this, current](const QByteArray& body) {
        if (current == session_.get()) handleBusCommand(ref(), body);
    });
    QObject::connect(current, &AmqpSession::refused, &receiver_, [](quint64 bodyBytes) {
        platform::reportError("amqpdbgr command: " + platform::sizeRefusal(bodyBytes, maxCommandBytes) + ", not read");
    });
    QObject::connect(current, &AmqpSession::failed, &receiver_, [this, current](const QString& error) {
        logging::appLog().error("amqpdbgr error: " + error.toStdString());
        if (current == session_.get()) update([&](EventBusState& s) { s.failure = error.toStdString(); });
    });
    QObject::connect(current, &AmqpSession::tornDown, &receiver_, [this, current] {
        std::erase(retiring_, current);
        // Deletion is deferred because this runs inside the session's own signal. The old object
        // also still exists while the next is allocated, so the two can't share an address and
        // pass the identity checks.
        current->deleteLater();
        startWhenIdle();
    });
    setState(EventBusState{.connecting = true});
}

void EventBus::publish(const nlohmann::ordered_json& payload) {
    if (!session_) return;
    try {
        const auto envelope = qvtEnvelope(ref().read(tokenProvider).pellixToken, payload);
        if (!envelope) return;
        logging::appLog().info("amqpdbgr send " + *envelope);
        session_->publish(qvtEventsExchange, *envelope);
    } catch (const BusMessageError&) {
        platform::reportException(std::current_exception(), "amqpdbgr send");
    }
}

void EventBus::tearDown() {
    platform::printLine("amqpdbgr trying to CLEAN saved connections as auth data is null...");
    // Cleared so that a rebuild still waiting for tornDown does not open a session after the
    // sign-out.
    startWhenRetired_ = false;
    retire();
}

void EventBus::retire() {
    if (!session_) return;
    session_->tearDown();
    retiring_.push_back(session_.release());
    // The state goes back to its defaults at once, though the broker has yet to answer.
    setState(EventBusState{});
}

bool wantsEventBus(platform::state::Ref& ref) {
    const auto session = ref.read(authorizationDataProvider);
    const auto domain = loadedDomainSettings(ref);
    if (!session || !session->isOperator || !domain || domain->s112Url.empty()) return false;
    // Type 1 needs no more than s112Url, so with an empty rabbitUrl this is still true and
    // rebuild() retires the old session without getting an address for a new one. Type 2 asks for
    // pellixUrl and rabbitUrl too.
    return domain->s112Type == 1 ||
           (domain->s112Type == 2 && !domain->pellixUrl.empty() && !domain->rabbitUrl.empty());
}

}  // namespace corvala
