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
    static const Json absent;
    const JsonFields fields(page.contains("message") ? page["message"] : absent, "missed_call.message");
    const std::string to = fields.text("to");
    const std::optional<std::int64_t> groupId = fields.optionalInteger("group_id");
    const std::string domainName = ref.read(domainProvider).domainName;
    const std::string number =
        utils::toGuiUri(QString::fromStdString(to), QString::fromStdString(domainName)).toStdString();
    if (number.empty()) return;
    CallDetails details = searchCallDetails(number, *ref.read(persistentContactsProvider), domainName);
    details.missingACDCallGroupId = groupId;
    components::dialDetails(ref, details, utils::DialOrigin::outside);
}

}  // namespace

void handleAccountPageMessage(platform::state::Access& ref, const Json& message) {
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
