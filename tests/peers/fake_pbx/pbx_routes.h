#pragma once

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "call_history_book.h"
#include "call_theme_book.h"
#include "demo_domain.h"
#include "page_relay.h"
#include "reply.h"
#include "request.h"
#include "token_store.h"

namespace peers::fake_pbx {

// The PBX's REST operations under /webapi, the service-bus sign-in under
// /pellix and the two web pages the PBX links to, answered from the demo
// domain. One lock serialises the handlers; none of them waits.
class PbxRoutes {
public:
    // `historyEntries`: how many call-history entries to generate; none for the demo's number.
    PbxRoutes(DemoDomain domain, std::chrono::system_clock::time_point start,
              std::optional<int> historyEntries = std::nullopt);

    Reply handle(const Request& request);

    // Knobs for tests.
    void setTokenLifetime(std::chrono::seconds lifetime);
    void expireTokens();
    void setCaptchaRequired(bool required);
    // {"required": bool, "answer": the digits of the current picture}
    nlohmann::ordered_json captcha();
    // {"kind": the demo's kind number, "at": seconds since 1970 (now when absent)}: the entry added.
    nlohmann::ordered_json addHistoryEntry(const nlohmann::ordered_json& request);
    // A call the registrar saw answered or end, {"from": user part, "to":
    // user part, "answered": bool, "seconds": talk time, "ongoing": true at
    // the answer}: each end that is a user of the domain gets it in its own
    // history, where the end of an ongoing call fixes its duration. Returns
    // the entries made or ended.
    nlohmann::ordered_json recordCall(const nlohmann::ordered_json& request);
    void dropAddedHistory();
    void setHistoryUtcOffset(std::chrono::minutes offset);
    // The account page's go-between for tests (its script only while enabled).
    PageRelay& pageRelay() { return pageRelay_; }

private:
    enum class Access { open, optionalBearer, bearer };
    struct Call {
        const Request& request;
        Pairs query;
        std::vector<std::string> parameters;  // the {} segments of the route, in order
        std::optional<TokenStore::Grant> grant;
    };
    using Handler = Reply (PbxRoutes::*)(Call&);
    struct Route {
        const char* method;
        const char* pattern;
        Access access;
        Handler handler;
    };
    static const std::vector<Route>& routes();

    Reply signIn(Call& call);
    Reply checkAuth(Call& call);
    Reply signOut(Call& call);
    Reply refreshToken(Call& call);
    Reply domainSettings(Call& call);
    Reply domainContacts(Call& call);
    Reply domainUserContacts(Call& call);
    Reply personalContacts(Call& call);
    Reply callHistory(Call& call);
    Reply callRecord(Call& call);
    Reply userSettings(Call& call);
    Reply toolUrl(Call& call);
    Reply operatorCardCommand(Call& call);
    Reply listCallThemes(Call& call);
    Reply addCallTheme(Call& call);
    Reply deleteCallTheme(Call& call);
    Reply attachCallTheme(Call& call);
    Reply serviceBusSignIn(Call& call);
    Reply webPage(Call& call);

    // A user-scoped path whose user is not the signed-in one gets 403.
    std::optional<Reply> refuseOtherUser(const Call& call) const;
    nlohmann::ordered_json authReply(const TokenStore::Grant& grant) const;
    // A new captcha picture as a data URL; its digits become the answer.
    std::string newCaptcha();

    std::mutex mutex_;
    DemoDomain domain_;
    CallHistoryBook history_;
    CallThemeBook themes_;
    TokenStore tokens_;
    bool captchaRequired_ = false;
    std::string captchaAnswer_;
    PageRelay pageRelay_;
};

}  // namespace peers::fake_pbx
