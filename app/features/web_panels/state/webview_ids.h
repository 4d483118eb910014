#pragma once

// The open web panels: a registry per panel kind and the list of all.

#include <QCoroTask>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/app_enums.h"
#include "app/core/models/presence_records.h"
#include "platform/scheduler.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// The open panels of one kind, in the order they were opened. Opening an id
// that is not open drops any panel state left from an earlier panel with that
// id; closing one tells the hub first and disposes the panel's browser. Every
// caller's X-RefUrl opens an invite panel: beyond kMaxInvitePanels the oldest
// is closed.
class WebViewIdsNotifier : public platform::state::Notifier<std::vector<WebviewId>> {
public:
    WebViewIdsNotifier(platform::state::Ref& ref, WebviewUrlType type) : Notifier(ref), type_(type) {}

    // The id of the panel of this kind for the address, opened unless it is
    // open already (with a fresh panel state). An invite panel needs an http
    // or https address: otherwise this throws std::invalid_argument.
    virtual WebviewId addWebview(std::optional<std::string> initialUrl);
    void removeWebviewById(const WebviewId& id);
    std::optional<WebviewId> getFirst() const;
    // Makes no panel current and closes every panel of this kind; an account
    // page whose browser is ready is first told the user went offline (for
    // at most closingMessageLimit, so that a browser that does not answer
    // cannot hold the closing).
    virtual QCoro::Task<> closeAll();

    static constexpr platform::Duration closingMessageLimit{2000};
    static constexpr std::size_t kMaxInvitePanels = 5;

private:
    QCoro::Task<> sayOffline(const WebviewId& id);

    WebviewUrlType type_;
};

inline const auto webviewIdsProvider = platform::state::notifierFamily<WebviewUrlType, WebViewIdsNotifier>();

// Every open panel: operator cards, then account panels, then invite panels.
inline const auto allWebviewsProvider = platform::state::derived([](platform::state::Ref& ref) {
    std::vector<WebviewId> all;
    for (WebviewUrlType type : {WebviewUrlType::operatorCard, WebviewUrlType::account, WebviewUrlType::invite}) {
        const auto& open = ref.watch(webviewIdsProvider(type));
        all.insert(all.end(), open.begin(), open.end());
    }
    return all;
});

}  // namespace corvala
