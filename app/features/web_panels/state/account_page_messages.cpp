/*
 * Sorts one account page message into a callback, a new campaign or news for the running campaign.
 * The missed-call test comes first and works on the raw JSON; whatever is left is decoded into a
 * variant whose type decides the route.
 */
#include "app/features/web_panels/state/account_page_messages.h"

#include "app/core/models/record_forms.h"
#include "app/core/models/webview_messages.h"
#include "app/core/utils/addresses.h"
#include "app/features/calls/state/dialling.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_call_details.h"
#include "app/features/web_panels/state/campaign.h"
#include "app/features/web_panels/state/webview_hub.h"
#include "app/session/account/domain.h"

namespace corvala {
namespace {

// The group id is read before anything is set, so a bad one changes nothing.
void callBackMissedCall(platform::state::Access& ref, const Json& page) {
    const MissedCallBack missed = MissedCallBack::fromPage(page);
    const std::string domainName = ref.read(domainProvider).domainName;
    // The domain takes part both in turning the page's number into a dialable address and in the
    // contact search after it. An empty result means the number was refused, and nothing is
    // dialled.
    const std::string number =
        utils::toGuiUri(QString::fromStdString(missed.to), QString::fromStdString(domainName)).toStdString();
    if (number.empty()) return;
    CallDetails details = searchCallDetails(number, ref.read(persistentContactsProvider), domainName);
    // The group is added to the details the search returned, so the call carries both the details
    // found and the group it answers for.
    details.missingACDCallGroupId = missed.groupId;
    dialDetails(ref, details, utils::DialOrigin::outside);
}

}  // namespace

void handleAccountPageMessage(platform::state::Access& ref, const Json& message) {
    if (MissedCallBack::isOne(message)) {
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
