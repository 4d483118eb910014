// The campaign messages of the account page: reading what the page sends,
// the page form of what the app sends, and the campaign states' text.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app/core/models/campaign_models.h"
#include "app/core/models/record_forms.h"
#include "app/core/models/webview_messages.h"

namespace corvala {
namespace {

using Json = nlohmann::ordered_json;

// Checks the page messages in both directions, then the campaign states that carry the same
// records. Incoming JSON goes through WebviewMessage::fromWebview, which picks the body by "type"
// and throws on what it cannot take; outgoing bodies go through toWebview, which refuses the kinds
// that only the page sends. Json keeps keys in their written order, so outgoing text can be
// compared exactly. This helper throws on malformed JSON, so a typing error in a test's text fails
// that test.
Json page(const char* text) { return Json::parse(text); }

TEST(PageMessageDecoder, ReadsTheThreeKindsThePageSends) {
    const struct {
        const char* page;
        WebviewMessageContents body;
    } cases[] = {
        {R"({"type":"campaign_begin","message":{"id":7,"name":"Renewals"}})", Campaign{7, "Renewals"}},
        {R"({"type":"campaign_end","message":{"id":7}})", CampaignEnded{7}},
        {R"({"type":"campaign_client_call","message":{"id":1001,"name":"Ivanov","info":"VIP","statusId":3,
            "externalId":null,"number0":"+7999","number9":"101"}})",
         CampaignClientCall{1001, "Ivanov", "VIP"}},
        {R"({"type":"campaign_client_call","message":{"id":1002,"name":"Petrov","info":"","statusId":0,
            "externalId":"crm-5"}})",
         CampaignClientCall{1002, "Petrov", ""}},
    };
    for (const auto& c : cases) {
        const WebviewMessage message = WebviewMessage::fromWebview(page(c.page));
        EXPECT_EQ(message.body, c.body) << c.page;
        EXPECT_EQ(message.body.index(), c.body.index()) << c.page;
    }
    // Campaigns compare by id alone, so the equality check above would pass with a wrong name. The
    // name is therefore read directly.
    const auto begin =
        WebviewMessage::fromWebview(page(R"({"type":"campaign_begin","message":{"id":7,"name":"Renewals"}})"));
    EXPECT_EQ(std::get<Campaign>(begin.body).name, "Renewals");
}

TEST(PageMessageDecoder, ClientCallsThatDifferOnlyInWhatIsNotKeptAreEqual) {
    // The two calls differ in statusId, in their numbers and in externalId. None of these is kept,
    // so the messages come out equal.
    const auto first = WebviewMessage::fromWebview(
        page(R"({"type":"campaign_client_call","message":{"id":5,"name":"N","info":"I","statusId":1,"number0":"1"}})"));
    const auto second = WebviewMessage::fromWebview(page(
        R"({"type":"campaign_client_call","message":{"id":5,"name":"N","info":"I","statusId":2,"number3":"9",
            "externalId":"x"}})"));
    EXPECT_EQ(first, second);
    // The address is built from the call's id and the given domain: id 5 gives outbound_5.
    EXPECT_EQ(std::get<CampaignClientCall>(first.body).getAor("example.test"), "sip:outbound_5@example.test");
}

TEST(PageMessageDecoder, RefusesWhatItCannotTakeWithItsOwnWords) {
    // Shared by three cases: no type, no message, and a type that is null.
    const std::string cannotConvert = "Cannot convert the provided data from webview.";
    // Unknown types and types that only the app sends get their own texts. The rows without a text
    // are wrong in a key: 3.0 is refused as an id although its value is whole, and a client call
    // without statusId, or with a number2 that is not text, is refused even though neither is
    // kept.
    const struct {
        const char* page;
        std::string error;  // empty: a mistyped or missing key
    } cases[] = {
        {R"({"message":{"id":1}})", cannotConvert},
        {R"({"type":"campaign_end"})", cannotConvert},
        {R"({"type":null,"message":{"id":1}})", cannotConvert},
        {R"({"type":"campaign_stop","message":{}})",
         "`campaign_stop` is not one of the supported values: campaign_begin, campaign_client_call, "
         "campaign_client_call_end, campaign_beginned, campaign_end"},
        {R"({"type":"campaign_client_call_end","message":{}})",
         "CampaignClientCallEndedMessage cannot be received from Webview."},
        {R"({"type":"campaign_beginned","message":{"id":1}})",
         "CampaignStartedMessage cannot be received from Webview."},
        {R"({"type":"campaign_begin","message":{"id":3.0,"name":"x"}})", ""},
        {R"({"type":"campaign_begin","message":{"id":3}})", ""},
        {R"({"type":"campaign_end","message":"7"})", ""},
        {R"({"type":"campaign_client_call","message":{"id":1,"name":"n","info":"i"}})", ""},
        {R"({"type":"campaign_client_call","message":{"id":1,"name":"n","info":"i","statusId":1,"number2":5}})", ""},
    };
    for (const auto& c : cases) {
        // These rows throw RecordJsonError, not PageMessageError, so they are checked by type
        // alone and skip the text comparison below.
        if (c.error.empty()) {
            EXPECT_THROW(WebviewMessage::fromWebview(page(c.page)), RecordJsonError) << c.page;
            continue;
        }
        try {
            WebviewMessage::fromWebview(page(c.page));
            // Records the failure without throwing, so it does not reach the catch. An exception
            // of another type leaves the loop and fails the test as well.
            ADD_FAILURE() << c.page << " was read";
        } catch (const PageMessageError& error) {
            EXPECT_EQ(error.what(), c.error) << c.page;
        }
    }
}

TEST(PageMessageForms, WhatTheAppSendsIsCompactAndWhatItOnlyReceivesCannotBeSent) {
    // Compact text with "type" before "message"; a change in key order or spacing breaks this
    // comparison.
    EXPECT_EQ(WebviewMessage{CampaignStarted{7}}.toWebview(), R"({"type":"campaign_beginned","message":{"id":7}})");
    EXPECT_EQ(WebviewMessage{CampaignClientCallEnded{}}.toWebview(),
              R"({"type":"campaign_client_call_end","message":{}})");
    // toJson is a different form from toWebview: it wraps the fields in "body" and writes no type.
    EXPECT_EQ(WebviewMessage{CampaignEnded{3}}.toJson().dump(), R"({"body":{"id":3}})");
    // The try block lets the text be checked too. The error speaks of CampaignBeginMessage,
    // although the body type is Campaign.
    try {
        WebviewMessage{Campaign{1, "x"}}.toWebview();
        ADD_FAILURE() << "a campaign was sent";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "CampaignBeginMessage cannot be sent to webview");
    }
    EXPECT_THROW(WebviewMessage{CampaignClientCall{}}.toJson(), platform::Error);
}

TEST(CampaignStates, EqualByTheirFieldsWithCampaignsEqualById) {
    const Campaign campaign{7, "Renewals"};
    const CampaignClientCall client{1001, "Ivanov", "VIP"};
    // Same state and same id, so the other name makes no difference.
    EXPECT_EQ(CampaignState(campaign::Idle{campaign}), CampaignState(campaign::Idle{{7, "renamed"}}));
    // The same campaign in another state is not equal: the kind of state counts as well as its
    // fields.
    EXPECT_NE(CampaignState(campaign::Idle{campaign}), CampaignState(campaign::Init{campaign}));
    // Only the call id differs here, none against 3, and that is enough to tell the states apart.
    EXPECT_NE(CampaignState(campaign::Calling{campaign, client, std::nullopt}),
              CampaignState(campaign::Calling{campaign, client, 3}));
    // Unlike equality, the text shows every field of the nested records, the campaign's name
    // included.
    EXPECT_EQ(CampaignState(campaign::Calling{campaign, client, 3}).toString(),
              "CampaignState.calling(campaign: Campaign(id: 7, name: Renewals), currentClient: "
              "CampaignClientCall(id: 1001, name: Ivanov, info: VIP), callId: 3)");
    EXPECT_EQ(CampaignState(campaign::Finished{campaign}).toString(),
              "CampaignState.finished(campaign: Campaign(id: 7, name: Renewals))");
}

}  // namespace
}  // namespace corvala
