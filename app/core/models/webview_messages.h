#pragma once

// The messages the account page and the app exchange about outbound call
// campaigns: their kinds, bodies and the envelope with its page form.

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <variant>

#include "platform/core/enum_table.h"
#include "platform/core/error.h"

namespace corvala {

enum class WebviewMessageContentTypeId {
    campaignBegin,
    campaignClientCallBegin,
    campaignClientCallEnded,
    campaignStarted,
    campaignEnded
};

inline constexpr auto webviewMessageContentTypeIdTable = [] {
    using enum WebviewMessageContentTypeId;
    return platform::makeEnumTable<WebviewMessageContentTypeId, std::string_view>(
        "WebviewMessageContentTypeId",
        {{campaignBegin, "campaign_begin", "campaignBegin"},
         {campaignClientCallBegin, "campaign_client_call", "campaignClientCallBegin"},
         {campaignClientCallEnded, "campaign_client_call_end", "campaignClientCallEnded"},
         {campaignStarted, "campaign_beginned", "campaignStarted"},
         {campaignEnded, "campaign_end", "campaignEnded"}});
}();

constexpr const auto& enumTableOf(WebviewMessageContentTypeId) { return webviewMessageContentTypeIdTable; }

// A page message the app cannot read or cannot send; nothing changed.
class PageMessageError : public platform::Error {
public:
    using Error::Error;
};

// A campaign the page began; one campaign is another when their ids match.
struct Campaign {
    std::int64_t id = 0;
    std::string name{};

    std::string toString() const;
    friend bool operator==(const Campaign& a, const Campaign& b) { return a.id == b.id; }
};

// The client the page hands the operator to call. The page sends numbers,
// an external id and a status too; none of them is kept.
struct CampaignClientCall {
    std::int64_t id = 0;
    std::string name{};
    std::string info{};

    // The client's outbound address in the user's domain: the page's id, not a number.
    std::string getAor(const std::string& domainName) const;
    std::string toString() const;
    friend bool operator==(const CampaignClientCall&, const CampaignClientCall&) = default;
};

struct CampaignStarted {
    std::int64_t id = 0;
    friend bool operator==(const CampaignStarted&, const CampaignStarted&) = default;
};

struct CampaignEnded {
    std::int64_t id = 0;
    friend bool operator==(const CampaignEnded&, const CampaignEnded&) = default;
};

struct CampaignClientCallEnded {
    friend bool operator==(const CampaignClientCallEnded&, const CampaignClientCallEnded&) = default;
};

using WebviewMessageContents =
    std::variant<Campaign, CampaignClientCall, CampaignClientCallEnded, CampaignStarted, CampaignEnded>;

WebviewMessageContentTypeId kindOf(const WebviewMessageContents& body);
// The body's JSON; the two kinds only the page sends throw PageMessageError.
nlohmann::ordered_json bodyJson(const WebviewMessageContents& body);

struct WebviewMessage {
    WebviewMessageContents body;

    // {"body": <body>}
    nlohmann::ordered_json toJson() const;
    // The compact page form {"type":<wire name>,"message":<body>}.
    std::string toWebview() const;
    // Reads what the page sent; throws PageMessageError for an envelope or a
    // kind it cannot take, and RecordJsonError for a body with a missing or
    // mistyped key.
    static WebviewMessage fromWebview(const nlohmann::ordered_json& map);

    friend bool operator==(const WebviewMessage&, const WebviewMessage&) = default;
};

// The account page's "missed_call": whom to call back and the group of the
// missed queue call. Throws RecordJsonError for a missing or mistyped key.
struct MissedCallBack {
    std::string to;
    std::optional<std::int64_t> groupId;

    static bool isOne(const nlohmann::ordered_json& page);
    static MissedCallBack fromPage(const nlohmann::ordered_json& page);
};

// The operator card's "internalEvent": none when the message has none;
// throws PageMessageError when it is no text.
std::optional<std::string> cardInternalEvent(const nlohmann::ordered_json& message);

}  // namespace corvala

template <>
struct std::hash<corvala::Campaign> {
    std::size_t operator()(const corvala::Campaign& campaign) const noexcept {
        return std::hash<std::int64_t>{}(campaign.id);
    }
};
