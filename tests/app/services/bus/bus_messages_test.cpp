#include "app/services/bus/bus_messages.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace corvala {
namespace {

std::string jwtPart(const std::string& json) {
    return QByteArray::fromStdString(json)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

std::string token(const std::string& header) {
    return jwtPart(header) + "." + jwtPart(R"({"sub":"oper"})") + ".signature";
}

TEST(QvtEnvelope, HeadsThePayloadWithTheTokensKid) {
    const nlohmann::ordered_json payload = {{"event", "StateOperator"}, {"login", "oper@dom"}, {"state", "online"}};
    EXPECT_EQ(qvtEnvelope(token(R"({"alg":"RS256","kid":"proc-7"})"), payload),
              R"({"headers":{"process":"proc-7"},"payload":{"event":"StateOperator","login":"oper@dom","state":"online"}})");
    EXPECT_EQ(qvtEnvelope(std::nullopt, payload), std::nullopt);
    EXPECT_EQ(qvtEnvelope("0", payload), std::nullopt);
    for (const auto& bad : {std::string("a.b"), token(R"({"alg":"RS256"})"), token(R"({"kid":5})"),
                            jwtPart("[]") + "." + jwtPart("{}") + ".s"})
        EXPECT_THROW(qvtEnvelope(bad, payload), BusMessageError) << bad;
}

TEST(CardCallCommand, IsReadStrictly) {
    const nlohmann::json good = {{"event", "LocalMakeCall"}, {"number", "201"}, {"login", "oper@dom"},
                                 {"communicationId", "c-1"}};
    const auto command = CardCallCommand::fromJson(good, "LocalMakeCallPayload");
    EXPECT_EQ(command, (CardCallCommand{"LocalMakeCall", "201", "oper@dom", "c-1"}));
    EXPECT_EQ(command.toJson().dump(),
              R"({"event":"LocalMakeCall","number":"201","login":"oper@dom","communicationId":"c-1"})");
    for (const auto& key : {"event", "number", "login", "communicationId"}) {
        auto missing = good;
        missing.erase(key);
        auto notText = good;
        notText[key] = 5;
        for (const auto& bad : {missing, notText}) {
            try {
                CardCallCommand::fromJson(bad, "LocalConferenceCallPayload");
                ADD_FAILURE() << bad.dump();
            } catch (const BusMessageError& error) {
                EXPECT_NE(std::string(error.what()).find("LocalConferenceCallPayload"), std::string::npos);
            }
        }
    }
}

}  // namespace
}  // namespace corvala
