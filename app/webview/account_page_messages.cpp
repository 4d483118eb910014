/*
 * Routes the JSON messages of the account page. A missed call is dialled back at once; everything
 * else is decoded, and then either starts a new campaign or goes to the current one. Without a
 * current campaign such a message is dropped.
 */
#include "app/webview/account_page_messages.h"

#include "app/calls/outgoing_call.h"
#include "app/models/record_forms.h"
#include "app/models/webview_messages.h"
#include "app/state/call_control_port.h"
#include "app/state/contacts/directory.h"
#include "app/state/contacts/search_call_details.h"
#include "app/state/domain.h"
#include "app/utils/addresses.h"
#include "app/webview/campaign.h"
#include "app/webview/webview_hub.h"

namespace corvala {
namespace {

// The group id is read before anything is set, so a bad one changes nothing.
void callBackMissedCall(platform::state::Access& ref, const Json& page) {
    static const Json absent;
    // A missing "message" is read as a null value, which leaves the field reader to deal with the
    // absence.
    const JsonFields fields(page.contains("message") ? page["message"] : absent, "missed_call.message");
    const std::string to = fields.text("to");
    const std::optional<std::int64_t> groupId = fields.optionalInteger("group_id");
    const std::string domainName = ref.read(domainProvider).domainName;
    const std::string number =
        utils::toGuiUri(QString::fromStdString(to), QString::fromStdString(domainName)).toStdString();
    // Nothing has been set yet at this point, so an empty number leaves the earlier call details
    // untouched.
    if (number.empty()) return;
    CallDetails details = searchCallDetails(number, *ref.read(persistentContactsProvider), domainName);
    details.missingACDCallGroupId = groupId;
    // Set before makeCall, so the details are already in place when the call is placed.
    ref.set(outgoingCallDetailsProvider, std::optional(std::move(details)));
    ref.read(callControlPortProvider)->makeCall("sip:" + number + "@" + domainName);
}

}  // namespace

void handleAccountPageMessage(platform::state::Access& ref, const Json& message) {
    // The object test comes first because value() works on objects only.
    if (message.is_object() && message.value("type", Json()) == "missed_call") {
        callBackMissedCall(ref, message);
        return;
    }
    const WebviewMessage decoded = WebviewMessage::fromWebview(message);
    const auto hub = ref.read(webviewHubProvider);
    if (const auto* campaign = std::get_if<Campaign>(&decoded.body)) {
        hub->startNewCampaign(*campaign);
        return;
    }
    if (const auto current = hub->currentCampaign()) {
        ref.notifier(campaignProvider(*current))->webviewMessage(decoded.body);
    }
}

}  // namespace corvala
