#pragma once

// The open web panels: a registry per panel kind and the list of all.

#include <QCoroTask>
#include <optional>
#include <string>
#include <vector>

#include "app/models/app_enums.h"
#include "app/models/presence_records.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// The open panels of one kind, in the order they were opened. The panels
// have no browsers yet: opening and closing only keep this list.
class WebViewIdsNotifier : public platform::state::Notifier<std::vector<WebviewId>> {
public:
    WebViewIdsNotifier(platform::state::Ref& ref, WebviewUrlType type) : Notifier(ref), type_(type) {}

    // The id of the panel of this kind for the address, opened unless it is
    // open already (with a fresh panel state). An invite panel needs an
    // address: without one this throws std::invalid_argument.
    virtual WebviewId addWebview(std::optional<std::string> initialUrl);
    std::optional<WebviewId> getFirst() const;
    // Closes every panel of this kind.
    virtual QCoro::Task<> closeAll();

private:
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
