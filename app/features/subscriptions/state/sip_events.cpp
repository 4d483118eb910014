#include "app/features/subscriptions/state/sip_events.h"

#include <QString>
#include <algorithm>
#include <cctype>

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"
#include "app/core/utils/addresses.h"
#include "app/core/utils/presence_look.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/state/contact_presence.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/file_transfer/state/file_transfers.h"
#include "app/features/subscriptions/state/notify_bodies.h"
#include "app/features/web_panels/state/page_messages.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/account/sign_in_flags.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/window/loading_indicator.h"
#include "nimbo_api/client/api.h"
#include "platform/core/ascii_text.h"
#include "platform/core/enum_table.h"
#include "platform/core/guarded.h"

namespace corvala {
namespace {

using logging::appLog;
using platform::state::Ref;

std::string lowerCase(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string userFormOf(Ref& ref, const std::string& uri) {
    return utils::toGuiUri(QString::fromStdString(uri), QString::fromStdString(ref.read(domainProvider).domainName))
        .toStdString();
}

// The domain user an address names. Before the domain-user directory has
// loaded nobody is known and nothing is logged. The subscriptions are
// restored once it has, and their first notifications may come before the
// other directories, and so the merged list: that directory's own list
// answers meanwhile.
std::optional<Contact> domainUser(Ref& ref, const std::string& uri, std::string_view callback) {
    const auto loaded = ref.read(contactsProvider(ContactType::domainUsers));
    if (!loaded.hasValue()) return std::nullopt;
    const std::string user = userFormOf(ref, uri);
    const ContactsByName merged = ref.read(userContactsByNameProvider);
    const Contact* found = merged->find(user);
    // Asked only while the merged list is still empty. The loaded list
    // carries this lookup, made on the bulk thread; a list set otherwise has
    // one made now.
    const ContactsByName own = found || !merged->empty() ? nullptr : usersByNameIn(*loaded.value);
    if (own) found = own->find(user);
    if (!found) {
        appLog().error(std::string(callback) + ": could not find " + user);
        return std::nullopt;
    }
    return *found;
}

void postFromNotify(Ref& ref, const std::string& script, const std::string& uri) {
    appLog().debug("notify event: sending " + logging::excerpt(script) + " to acc webview from " + uri);
    postToAccountPage(ref, script);
}

void lostCalls(Ref& ref, const std::string& uri, const std::string& body) {
    // The page gets the body re-serialised, never as received: it becomes a script.
    const auto calls = notify_bodies::objectLiteral(body);
    if (!calls) {
        appLog().error("notify event: could not read lost calls " + logging::excerpt(body) + " from " + uri);
        return;
    }
    postFromNotify(ref, missedCallPageMessage(calls->dump()), uri);
}

void queueStatus(Ref& ref, const std::string& uri, const std::string& body) {
    const auto status = notify_bodies::queueStatus(body);
    if (!status) {
        appLog().error("notify event: could not read queue status " + logging::excerpt(body) + " from " + uri);
        return;
    }
    appLog().debug("notify event: queue status " + logging::excerpt(notify_bodies::objectLiteral(body)->dump()) + " from " +
                   uri);
    ref.notifier(operatorGroupQueuesSumProvider)->newQueueStatusForGroup(status->groupId, status->qlength);
}

void dialog(Ref& ref, const std::string& uri, const std::string& body) {
    const auto state = notify_bodies::dialogState(body);
    if (!state) {
        appLog().error("could not find dialog state in " + logging::excerpt(body));
        return;
    }
    const ContactBLF line = lowerCase(*state) == "confirmed" ? ContactBLF::confirmed : ContactBLF::terminated;
    if (const auto contact = domainUser(ref, uri, "dialog_callback")) ref.set(contactBLFProvider(*contact), line);
}

QCoro::Task<> signOut(std::shared_ptr<nimbo::Api> api, std::shared_ptr<SipEventsHub> hub,
                      std::shared_ptr<LoadingIndicator> loading) {
    // The local sign-out runs whatever the server answered: the registration
    // is gone already, and the overlay must not stay up.
    try {
        co_await api->logout();
    } catch (...) {
        appLog().error("presence_callback: the server sign-out failed (" +
                       platform::describeException(std::current_exception()) + "); signing out here");
    }
    try {
        co_await hub->logout();
    } catch (...) {
        appLog().error("presence_callback: signing out failed: " +
                       platform::describeException(std::current_exception()));
    }
    loading->dismiss();
}

// The account was registered from another place.
void takenOverElsewhere(Ref& ref) {
    if (ref.read(isUnregTrownProvider)) return;
    ref.set(isUnregTrownProvider, ref.read(userProvider).userName + "@" + ref.read(domainProvider).domainName);
    const auto loading = ref.read(loadingIndicatorProvider);
    loading->show(ref.read(textsProvider).loading().toStdString());
    // It goes on by itself once the requests answer.
    const QCoro::Task<> running = signOut(ref.read(apiProvider), ref.read(sipEventsHubProvider), loading);
}

// Whose presence a body tells, in user form: its entity is a "sip:" or a
// "pres:" address.
std::string presentityOf(Ref& ref, std::string entity) {
    if (entity.starts_with("pres:")) entity.replace(0, 5, "sip:");
    return userFormOf(ref, entity);
}

// The contact is the one subscribed to at `uri`; a body that names someone
// else is not believed.
void presence(Ref& ref, const std::string& uri, const std::string& body) {
    if (platform::trimmed(body) == "reg-duplicate") {
        appLog().debug("presence_callback: received reg-duplicate from " + uri);
        takenOverElsewhere(ref);
        return;
    }
    const auto presence = notify_bodies::presenceBody(body);
    if (!presence || !presence->note) {
        appLog().error("presence_callback: could not parse presence message " + logging::excerpt(body) + " from " +
                       uri);
        return;
    }
    const std::string entity = logging::excerpt(presence->entity);
    appLog().debug("presence_callback: received " + logging::excerpt(*presence->note) + " for " + entity + " from " +
                   uri);
    if (presentityOf(ref, presence->entity) != userFormOf(ref, uri)) {
        appLog().error("presence_callback: ignored a body about " + entity + " from the subscription to " + uri);
        return;
    }
    const nimbo::UserState state = utils::stringToUserState(*presence->note);
    if (const auto contact = domainUser(ref, uri, "presence_callback")) setContactPresence(ref, *contact, state);
}

}  // namespace

void handleBuddyNotify(Ref& ref, const telvox::BuddyInfo& buddy, const telvox::OnBuddyNotifyParam& param) {
    const std::string& body = param.msg;
    if (body.size() > notify_bodies::maxBodySize) {
        appLog().error("notify event: a body of " + std::to_string(body.size()) + " bytes from " + buddy.uri +
                       " is too large to read");
        return;
    }
    appLog().debug("notify recieved: " + logging::excerpt(body));
    using enum SipNotificationType;
    const auto type = sipNotificationTypeTable.fromWire(buddy.event);
    if (type == operatorMessages) {
        postFromNotify(ref, "window.postMessage({type:'new_operator_message'})", buddy.uri);
    } else if (type == lostCalls) {
        corvala::lostCalls(ref, buddy.uri, body);
    } else if (type == queueState) {
        queueStatus(ref, buddy.uri, body);
    } else if (type == dialog) {
        corvala::dialog(ref, buddy.uri, body);
    } else if (type == presence) {
        corvala::presence(ref, buddy.uri, body);
    } else {
        appLog().debug("notify event: unknown message " + logging::excerpt(body) + " from " + buddy.uri);
    }
}

void handleInstantMessage(Ref& ref, const telvox::OnInstantMessageParam& param) {
    appLog().debug("message event: message " + logging::excerpt(param.msgBody) + " (whole message " +
                   logging::excerpt(param.rdata.wholeMsg) + ")");
    // Only a colleague speaks for the PBX's rules and chats: the domain is
    // checked before any of them reads the message, whatever its display name.
    if (!utils::inDomain(QString::fromStdString(param.fromUri),
                         QString::fromStdString(ref.read(domainProvider).domainName))) {
        appLog().warning("message event: dropped a message from " + logging::excerpt(param.fromUri) +
                         ", who is not of the domain");
        return;
    }
    const std::string sender = userFormOf(ref, param.fromUri);
    const auto hub = ref.read(sipEventsHubProvider);
    const auto current = hub->presence();
    if (current && current->statusText == "op_aftercall" && platform::trimmed(param.msgBody).empty()) {
        hub->setOnline();
        return;
    }
    if (param.contentType == "text/plain") {
        const auto users = ref.read(userContactsByNameProvider);
        if (const Contact* found = users->find(sender)) {
            ref.notifier(chatsProvider)->newChatMessage(*found, param.msgBody);
        }
    } else if (param.contentType == "application/file-transfer") {
        ref.notifier(fileTransferManagerProvider)->incomingTransferMessage(sender, param.msgBody);
    }
}

}  // namespace corvala
