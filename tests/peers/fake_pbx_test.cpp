// The fake PBX as its clients meet it: over TLS trusting only the CA it
// printed, with the wire shapes of the PBX's operations, tokens that go stale
// and rotate, a captcha, scripted replies and a request log.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QByteArray>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <chrono>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "nimbo_api/auth_records.h"
#include "nimbo_api/call_history_records.h"
#include "nimbo_api/directory_records.h"
#include "nimbo_api/domain_settings.h"
#include "nimbo_api/operator_records.h"
#include "nimbo_api/user_settings.h"
#include "tests/peers/fake_pbx_peer.h"

using namespace std::chrono_literals;
using nlohmann::ordered_json;
using peers::FakePbx;

namespace {

// A tiny HTTPS client that trusts nothing but the fake's CA.
class Client {
public:
    Client(const FakePbx& pbx, const std::string& endpoint)
        : http_(endpoint.substr(0, endpoint.rfind(':')), std::stoi(endpoint.substr(endpoint.rfind(':') + 1))) {
        http_.set_ca_cert_path(pbx.caFile().c_str());
        http_.enable_server_certificate_verification(true);
    }

    // Without a token the Authorization header is left out. body and type count for PUT and POST
    // only, and any method other than GET, DELETE and PUT goes out as a POST. When no reply
    // arrives, the Result converts to false and holds no response to read.
    httplib::Result send(const std::string& method, const std::string& path, const std::string& token = {},
                         const std::string& body = {}, const std::string& type = "application/json") {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        if (method == "GET") return http_.Get(path, headers);
        if (method == "DELETE") return http_.Delete(path, headers);
        if (method == "PUT") return http_.Put(path, headers, body, type);
        return http_.Post(path, headers, body, type);
    }

private:
    httplib::SSLClient http_;
};

// The values go in unescaped, so callers may pass only characters that mean the same in a form,
// such as the demo names and captcha digits. An empty captcha leaves its field out.
std::string signInForm(const FakePbx::Account& account, const std::string& password, const std::string& captcha = {}) {
    std::string form =
        std::string("username=") + account.userName + "&password=" + password + "&domain=" + FakePbx::kDomain;
    if (!captcha.empty()) form += "&captcha=" + captcha;
    return form + "&fingerprint=";
}

ordered_json jsonOf(const httplib::Result& result) {
    return ordered_json::parse(result->body);
}

// An empty object, an empty array and null give no keys; the elements of an array would give their
// indices.
std::vector<std::string> keysOf(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// The claims are the middle one of the three parts between dots. In "aa.bbbb.cc" the first dot is
// at 2 and the second at 7, so 7 - 2 - 1 = 4 characters are taken. They are base64url, and the
// signature is not checked here.
ordered_json jwtClaims(const std::string& token) {
    const size_t first = token.find('.');
    const std::string payload = token.substr(first + 1, token.find('.', first + 1) - first - 1);
    const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(payload),
                                                      QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return ordered_json::parse(decoded.toStdString());
}

// Every test of this fixture gets a fake process of its own, so rules, log, captcha and added
// history of one test cannot reach another. The client uses the first listener.
class FakePbxTest : public ::testing::Test {
protected:
    explicit FakePbxTest(const FakePbx::Options& options = {}) : pbx(options), client(pbx, pbx.endpoint()) {}

    ordered_json signIn(const FakePbx::Account& account) {
        const httplib::Result reply = client.send("POST", "/webapi/auth", {}, signInForm(account, account.password),
                                                  "application/x-www-form-urlencoded");
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function with a result.
        EXPECT_EQ(reply->status, 200) << reply->body;
        return jsonOf(reply);
    }

    // Declared before the client, whose construction reads the port and CA file from it; members
    // are built in this order and destroyed in the reverse one.
    FakePbx pbx;
    Client client;
};

template <class Record>
ordered_json throughRecord(const ordered_json& json) {
    return Record::fromJson(json).toJson();
}

template <class Record>
ordered_json throughRecords(const ordered_json& json) {
    auto written = ordered_json::array();
    for (const ordered_json& element : json) written.push_back(Record::fromJson(element).toJson());
    return written;
}

// Compares names, order and nesting of keys, never the values. It goes down into objects and
// arrays that stand on both sides; where the kinds differ or one side is a plain value, such as
// null for an absent object, nothing is compared. where grows with the depth, for example
// "reply.data[0].abonent", and so names the spot in a failure.
void expectSameKeys(const ordered_json& sent, const ordered_json& written, const std::string& where) {
    if (sent.is_object() && written.is_object()) {
        EXPECT_EQ(keysOf(sent), keysOf(written)) << where;
        for (const auto& item : written.items()) {
            // operator[] on a const object needs a key that exists. A missing one has already
            // failed the comparison of the lists above.
            if (sent.contains(item.key())) expectSameKeys(sent[item.key()], item.value(), where + "." + item.key());
        }
    } else if (sent.is_array() && written.is_array()) {
        // ASSERT leaves this call at once, so the loop cannot index past the shorter array; the
        // callers go on.
        ASSERT_EQ(sent.size(), written.size()) << where;
        for (size_t i = 0; i < sent.size(); ++i) {
            expectSameKeys(sent[i], written[i], where + "[" + std::to_string(i) + "]");
        }
    }
}

}  // namespace

TEST_F(FakePbxTest, SignInAnswersAuthDataWithATokenCarryingTheClaims) {
    const httplib::Result reply = client.send("POST", "/webapi/auth", {}, signInForm(FakePbx::kOperator, "demo"),
                                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200) << reply->body;
    EXPECT_TRUE(reply->get_header_value("Set-Cookie").starts_with("PBXSESSION="));
    const ordered_json auth = jsonOf(reply);
    expectSameKeys(auth, throughRecord<nimbo::AuthData>(auth), "sign-in");
    EXPECT_EQ(auth["user_id"], 101);
    EXPECT_EQ(auth["hash"].get<std::string>().size(), 32u);

    const ordered_json claims = jwtClaims(auth["token"]);
    // The order is checked too. exp, iat and jti come last because TokenStore adds them to the
    // claims it is handed. application_proxy is listed although this fake was started without one:
    // the key stays.
    const std::vector<std::string> claimKeys{"user_name",
                                             "user_display_name",
                                             "user_id",
                                             "user_is_supervisor",
                                             "user_type",
                                             "domain_name",
                                             "domain_id",
                                             "user_is_operator",
                                             "is_root",
                                             "read_only",
                                             "tariff_category_id",
                                             "domain_account_id",
                                             "application_proxy",
                                             "exp",
                                             "iat",
                                             "jti"};
    EXPECT_EQ(keysOf(claims), claimKeys);
    EXPECT_EQ(claims["user_name"], "operator");
    EXPECT_EQ(claims["user_is_operator"], 1);
    EXPECT_EQ(claims["user_is_supervisor"], 0);
    EXPECT_EQ(claims["domain_name"], FakePbx::kDomain);
    // Both times come from one clock reading in TokenStore::issue(), so the difference is exactly
    // the default lifetime, with no second lost in between.
    EXPECT_EQ(claims["exp"].get<long long>() - claims["iat"].get<long long>(), 3600);

    const ordered_json supervisor = jwtClaims(signIn(FakePbx::kSupervisor)["token"]);
    EXPECT_EQ(supervisor["user_is_supervisor"], 1);
    EXPECT_EQ(supervisor["user_is_operator"], 0);
}

// Each reply is read with the app's own record reader and written back: the
// fake must send exactly the keys the record writes, in its order, at every depth.
TEST_F(FakePbxTest, EveryOperationAnswersWhatTheAppsRecordsRead) {
    const ordered_json auth = signIn(FakePbx::kOperator);
    const std::string token = auth["token"];
    nimbo::PushS112RedirectCommandRequest card;
    card.function = nimbo::PushS112RedirectCommandRequestFunction::createcard;
    card.from = "sip:+74952223344@demo.pbx.test";
    card.sessionId = "s-1";
    nimbo::Calltheme theme;
    theme.name = "Refund";
    nimbo::ConnectionIdRequest connection;
    connection.connectionId = "call-1@127.0.0.1";
    const std::string pellix = "/pellix/auth/token";
    const ordered_json pellixRequest = {{"grantType", "domain_credentials"},
                                        {"client_id", nullptr},
                                        {"username", "operator"},
                                        {"password", "demo"},
                                        {"client_secret", nullptr},
                                        {"domain", FakePbx::kDomain},
                                        {"refresh_token", nullptr}};
    struct Case {
        std::string method;
        std::string target;
        std::string body;
        // The reply read and written by its record; none for the untyped
        // replies, whose keys are given instead.
        std::function<ordered_json(const ordered_json&)> throughRecord;
        std::vector<std::string> keys;
    };
    // The order matters at the end: the sign-out ends the bearer that the cases above it use, so
    // it has to stay last. Where no record is given, an empty key list means that the reply must
    // have no keys.
    const std::vector<Case> cases{
        {"GET", "/webapi/auth", "", throughRecord<nimbo::AuthData>, {}},
        {"GET", "/webapi/domain/settings", "", throughRecord<nimbo::DomainSettings>, {}},
        {"GET", "/webapi/domain/contacts", "", throughRecords<nimbo::AddressGroup>, {}},
        {"GET",
         std::string("/webapi/domain/contacts/users?domain=") + FakePbx::kDomain,
         "",
         throughRecords<nimbo::ContactUsersGroup>,
         {}},
        {"GET", "/webapi/user/101/contacts", "", throughRecords<nimbo::AddressGroup>, {}},
        {"GET",
         "/webapi/user/101/call_history?direction=0&dateStart=01.01.2000&dateEnd=31.12.2099&offset=0&pageSize=10",
         "",
         throughRecord<nimbo::CallHistoryResultSet>,
         {}},
        {"GET", "/webapi/user/101/call_history/7001/record?format=json", "", throughRecord<nimbo::FileData>, {}},
        {"GET", "/webapi/user/101/settings", "", throughRecord<nimbo::User>, {}},
        {"GET", "/webapi/domain/tools/iframe_url?tool=user_web_cab", "", nullptr, {"url"}},
        {"POST", "/webapi/rmo/s112/redirect_command", card.toJson().dump(), throughRecord<nimbo::Errors>, {}},
        {"GET", "/webapi/domain/groups/1/callthemes", "", throughRecords<nimbo::Calltheme>, {}},
        {"POST", "/webapi/domain/groups/1/callthemes", theme.toJson().dump(), throughRecord<nimbo::Calltheme>, {}},
        {"POST", "/webapi/domain/groups/1/callthemes/2/call", connection.toJson().dump(), nullptr, {}},
        {"DELETE", "/webapi/domain/groups/1/callthemes/2", "", nullptr, {}},
        {"POST", pellix, pellixRequest.dump(), nullptr, {"access_token", "token_type", "expires_in"}},
        {"DELETE", "/webapi/auth", "", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target);
        // The pellix request brings its own credentials in the body, so it goes out without a
        // bearer.
        const httplib::Result reply = client.send(c.method, c.target, c.target == pellix ? "" : token, c.body);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << reply->body;
        EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json");
        const ordered_json json = jsonOf(reply);
        if (c.throughRecord) {
            // With an empty list there would be nothing to compare and the case would pass unseen.
            ASSERT_FALSE(json.empty());
            // A copy, because the record still reads the full reply. Only an object can drop a key
            // by name; erase would throw on an array.
            ordered_json sent = json;
            // The domain settings carry the nested "s112", which the record reads but does not write.
            if (sent.is_object()) sent.erase("s112");
            expectSameKeys(sent, c.throughRecord(json), "reply");
        } else {
            EXPECT_EQ(keysOf(json), c.keys);
        }
    }

    // The loop only compared keys; here some values are read through the record. This needs a new
    // sign-in, since the last case ended the first token.
    const ordered_json settings =
        jsonOf(client.send("GET", "/webapi/domain/settings", signIn(FakePbx::kOperator)["token"]));
    const nimbo::DomainSettings read = nimbo::DomainSettings::fromJson(settings);
    EXPECT_EQ(read.pellixUrl, "https://" + pbx.endpoint() + "/pellix");
    EXPECT_EQ(read.s112Type, 2);
    EXPECT_EQ(read.domainName, FakePbx::kDomain);
    // The sign-out above ended that token.
    EXPECT_EQ(client.send("GET", "/webapi/domain/settings", token)->status, 401);
}

// Each refusal has a body with an "errors" object, whose key names the parameter or part at fault.
// The bearer is good throughout, so a 401 cannot hide the status a case is after.
TEST_F(FakePbxTest, RefusesBadRequestsWithTheErrorBody) {
    const std::string token = signIn(FakePbx::kOperator)["token"];
    struct Case {
        std::string method;
        std::string target;
        std::string body;
        int status;
        std::string errorKey;
    };
    // The bearer belongs to user 101, so asking for user 102 is a 403. Dates must come as
    // day.month.year, which 2024-01-01 is not. The last two differ in what is wrong: an unknown
    // path is a 404, a known path with a method it lacks a 405.
    const std::vector<Case> cases{
        {"GET", "/webapi/user/102/settings", "", 403, "user"},
        {"GET", "/webapi/user/101/call_history?direction=7", "", 400, "direction"},
        {"GET", "/webapi/user/101/call_history?dateStart=2024-01-01", "", 400, "dateStart"},
        {"GET", "/webapi/user/101/call_history/1234/record?format=json", "", 404, "callId"},
        {"GET", "/webapi/user/101/call_history/7001/record", "", 400, "format"},
        {"GET", "/webapi/domain/contacts/users", "", 400, "domain"},
        {"GET", "/webapi/domain/groups/99/callthemes", "", 404, "groupId"},
        {"POST", "/webapi/domain/groups/1/callthemes", "name=x", 400, "body"},
        {"POST", "/webapi/rmo/s112/redirect_command", R"({"function":"Burn","from":"x"})", 400, "function"},
        {"GET", "/webapi/no/such/operation", "", 404, "path"},
        {"PUT", "/webapi/domain/settings", "", 405, "method"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target);
        const httplib::Result reply = client.send(c.method, c.target, token, c.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status) << reply->body;
        // Without an "errors" member operator[] adds a null, on which contains() is false: the
        // case then fails with the body in its message and does not throw.
        EXPECT_TRUE(jsonOf(reply)["errors"].contains(c.errorKey)) << reply->body;
    }
}

TEST_F(FakePbxTest, StaleBearerGets401AndTheRefreshTokenBuysOneNewPair) {
    const ordered_json first = signIn(FakePbx::kOperator);
    pbx.expireTokens();
    const httplib::Result refused = client.send("GET", "/webapi/domain/settings", first["token"]);
    EXPECT_EQ(refused->status, 401);
    EXPECT_TRUE(jsonOf(refused)["errors"].contains("token"));
    EXPECT_FALSE(refused->get_header_value("WWW-Authenticate").empty());

    const std::string refreshForm = "refresh_token=" + first["refresh_token"].get<std::string>() + "&fingerprint=";
    const httplib::Result renewed =
        client.send("POST", "/webapi/auth/refresh_token", {}, refreshForm, "application/x-www-form-urlencoded");
    ASSERT_EQ(renewed->status, 200) << renewed->body;
    const ordered_json second = jsonOf(renewed);
    expectSameKeys(second, throughRecord<nimbo::AuthData>(second), "refresh");
    EXPECT_NE(second["token"], first["token"]);
    EXPECT_NE(second["refresh_token"], first["refresh_token"]);
    EXPECT_EQ(client.send("GET", "/webapi/domain/settings", second["token"])->status, 200);
    // A refresh token is good for one renewal only.
    EXPECT_EQ(
        client.send("POST", "/webapi/auth/refresh_token", {}, refreshForm, "application/x-www-form-urlencoded")->status,
        401);

    // A test chooses the lifetime, hence "exp"; none at all gives a token stale from the start.
    pbx.setTokenLifetime(0s);
    // The lifetime counts for tokens issued after the change, hence a new sign-in. With 0 seconds
    // exp equals iat, and since TokenStore::check() refuses a token from its expiry second on, the
    // first request with it already gets a 401.
    const ordered_json stale = signIn(FakePbx::kOperator);
    const ordered_json claims = jwtClaims(stale["token"]);
    EXPECT_EQ(claims["exp"], claims["iat"]);
    EXPECT_EQ(client.send("GET", "/webapi/user/101/settings", stale["token"])->status, 401);
}

// The steps build on one another: the wrong password switches the captcha on, after which the
// right password alone is refused, and a sign-in that passes switches it off again.
TEST_F(FakePbxTest, WrongPasswordTurnsOnACaptchaThatTheRightDigitsPass) {
    const std::string form = "application/x-www-form-urlencoded";
    const httplib::Result wrong =
        client.send("POST", "/webapi/auth", {}, signInForm(FakePbx::kOperator, "guess"), form);
    EXPECT_EQ(wrong->status, 400);
    const ordered_json errors = jsonOf(wrong)["errors"];
    EXPECT_TRUE(errors["password"].is_object());
    EXPECT_TRUE(errors["captcha_image"].get<std::string>().starts_with("data:image/png;base64,iVBORw0KGgo"));

    const httplib::Result withoutCaptcha =
        client.send("POST", "/webapi/auth", {}, signInForm(FakePbx::kOperator, "demo"), form);
    EXPECT_EQ(withoutCaptcha->status, 400);
    EXPECT_TRUE(jsonOf(withoutCaptcha)["errors"]["captcha"].is_object());

    // The captcha reload answers a new picture, whose digits are the answer from now on.
    const ordered_json reloaded = jsonOf(client.send("GET", "/webapi/auth"));
    EXPECT_FALSE(reloaded["captcha_image"].get<std::string>().empty());
    // The answer is fetched after the reload, while its picture is the current one. An argument is
    // evaluated before the call, so it is in the form by the time the request leaves.
    const httplib::Result passed =
        client.send("POST", "/webapi/auth", {}, signInForm(FakePbx::kOperator, "demo", pbx.captchaAnswer()), form);
    EXPECT_EQ(passed->status, 200) << passed->body;
    EXPECT_EQ(jsonOf(client.send("GET", "/webapi/auth"))["captcha_image"], "");
}

TEST_F(FakePbxTest, CallHistoryFiltersAndPages) {
    const std::string token = signIn(FakePbx::kOperator)["token"];
    const std::string base = "/webapi/user/101/call_history?dateStart=01.01.2000&dateEnd=31.12.2099";
    // Of 23 entries a page that starts at offset 20 holds 23 - 20 = 3, although ten were asked
    // for. totalCount is the number of matches, not the size of the page.
    const ordered_json last = jsonOf(client.send("GET", base + "&direction=0&offset=20&pageSize=10", token));
    EXPECT_EQ(last["totalCount"], 23);
    EXPECT_EQ(last["data"].size(), 3u);

    // direction=3 selects the missed calls, and the search in capitals finds a name in mixed case.
    // The check for an empty page comes first, since the loop would accept one.
    const ordered_json missed =
        jsonOf(client.send("GET", base + "&direction=3&search=OLGA&offset=0&pageSize=10", token));
    ASSERT_FALSE(missed["data"].empty());
    for (const ordered_json& entry : missed["data"]) {
        EXPECT_EQ(entry["direction"][0]["title"], "Пропущенный вызов");
        EXPECT_EQ(entry["abonent"]["caller"], "Olga Kuznetsova");
    }
    const ordered_json none = jsonOf(client.send("GET", "/webapi/user/101/call_history?dateEnd=01.01.2000", token));
    EXPECT_EQ(none["totalCount"], 0);

    const httplib::Result audio = client.send("GET", "/webapi/user/101/call_history/7001/record?format=binary", token);
    EXPECT_EQ(audio->get_header_value("Content-Type"), "audio/wav");
    EXPECT_TRUE(audio->body.starts_with("RIFF"));
}

TEST_F(FakePbxTest, AddedHistoryEntriesComeInTimeOrderWithTimesAndDaysAtTheChosenOffset) {
    const std::string token = signIn(FakePbx::kOperator)["token"];
    // 2030-06-14 22:30 UTC is already the 15th at +03:00.
    const auto lateEvening = std::chrono::sys_days(std::chrono::year(2030) / 6 / 14) + 22h + 30min;
    pbx.setHistoryUtcOffset(180min);
    // The later call is added first, so the order found below can only come from sorting by time
    // and not from the order of adding.
    const ordered_json missed = pbx.addHistoryEntry(FakePbx::HistoryKind::missed, lateEvening);
    const ordered_json earlier = pbx.addHistoryEntry(FakePbx::HistoryKind::incoming, lateEvening - 3h);
    // 22:30 UTC plus three hours is 01:30 on the next day. The other entry, three hours earlier,
    // is 19:30 UTC and 22:30 local time, so it stays on the 14th and the filter for the 15th finds
    // just one.
    EXPECT_EQ(missed["dateTime"], "2030-06-15 01:30:00+03:00");
    EXPECT_EQ(missed["direction"][0]["title"], "Пропущенный вызов");

    const auto page = [&](const std::string& query) {
        return jsonOf(client.send("GET", "/webapi/user/101/call_history?" + query, token))["data"];
    };
    const ordered_json both = page("dateStart=14.06.2030&dateEnd=15.06.2030");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], missed);
    EXPECT_EQ(both[1], earlier);
    EXPECT_EQ(page("dateStart=15.06.2030&dateEnd=15.06.2030").size(), 1u);
    pbx.setHistoryUtcOffset(0min);
    // With the offset back at zero both calls fall on the 14th, and the later one, still first, is
    // now written in UTC: a change of the offset reaches entries that were added before it.
    EXPECT_EQ(page("dateStart=14.06.2030&dateEnd=14.06.2030")[0]["dateTime"], "2030-06-14 22:30:00+00:00");

    pbx.dropAddedHistory();
    EXPECT_TRUE(page("dateStart=14.06.2030&dateEnd=15.06.2030").empty());
    EXPECT_EQ(jsonOf(client.send("GET", "/webapi/user/101/call_history", token))["totalCount"], 23);
}

// The local demo's registrar reports each call as it is answered and ends:
// each end that is a user of the domain (by login or PIN) finds it first in
// its own history.
TEST_F(FakePbxTest, ACallTheRegistrarReportsIsInTheHistoryOfEachOfItsUsersOnly) {
    const std::string supervisor = signIn(FakePbx::kSupervisor)["token"];
    const std::string operatorToken = signIn(FakePbx::kOperator)["token"];
    const auto history = [&](const std::string& user, const std::string& token) {
        return jsonOf(client.send("GET", "/webapi/user/" + user + "/call_history", token));
    };
    // Listed from the answer on, so that a client reading its history as the
    // call ends finds it; the end fixes the duration.
    EXPECT_EQ(pbx.recordCall("supervisor", "101", true, 0, true).size(), 2u) << "both ends are users";
    EXPECT_EQ(history("102", supervisor)["data"][0]["abonent"]["callerNumber"], "101");
    // This ends the call above: the two entries it made are completed with the duration, not
    // joined by two more, as the totals further down show.
    EXPECT_EQ(pbx.recordCall("supervisor", "101", true, 42).size(), 2u);
    // 999 is no user of the domain, so only the caller's side gets an entry.
    EXPECT_EQ(pbx.recordCall("supervisor", "999", false, 0).size(), 1u);
    struct Seen {
        const char* title;
        const char* number;
        const char* duration;
    };
    const auto expectFirst = [](const ordered_json& page, const std::vector<Seen>& seen, int total) {
        EXPECT_EQ(page["totalCount"], total);
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            const ordered_json& entry = page["data"][i];
            EXPECT_EQ(entry["direction"][0]["title"], seen[i].title);
            EXPECT_EQ(entry["abonent"]["callerNumber"], seen[i].number);
            EXPECT_EQ(entry["duration"], seen[i].duration);
        }
    };
    // 23 generated entries plus the ended call and the failed one make 25; the operator had only
    // the first call, hence 24. Each side sees the other end's number, and the operator sees the
    // caller as the login that was reported.
    expectFirst(history("102", supervisor),
                {{"Исходящий неудачный вызов", "999", "00:00:00"}, {"Исходящий вызов", "101", "00:00:42"}}, 25);
    expectFirst(history("101", operatorToken), {{"Входящий вызов", "supervisor", "00:00:42"}}, 24);
    pbx.dropAddedHistory();
    EXPECT_EQ(history("102", supervisor)["totalCount"], 23);
}

// A plain TEST, because the fixture would start a second fake with the default history. One entry
// per page keeps the reply short, while totalCount still counts all.
TEST(FakePbxHistorySize, GeneratesAsManyEntriesAsAsked) {
    FakePbx pbx(FakePbx::Options{.historyEntries = 3000});
    Client client(pbx, pbx.endpoint());
    const httplib::Result signedIn = client.send("POST", "/webapi/auth", {}, signInForm(FakePbx::kOperator, "demo"),
                                                 "application/x-www-form-urlencoded");
    const std::string token = jsonOf(signedIn)["token"];
    EXPECT_EQ(jsonOf(client.send("GET", "/webapi/user/101/call_history?pageSize=1", token))["totalCount"], 3000);
}

// Shows four uses of a rule in turn: a whole reply instead of the real one, headers added to the
// real one, a delay, and a stall that lasts until the rules are cleared.
TEST_F(FakePbxTest, ScriptedRulesReplaceOrAmendRepliesAndCanStall) {
    const std::string token = signIn(FakePbx::kOperator)["token"];
    peers::fake_pbx::ScriptRule failOnce;
    failOnce.method = "GET";
    failOnce.path = "/webapi/domain/settings";
    failOnce.status = 500;
    failOnce.body = "<html>upstream down</html>";
    failOnce.headers = {{"Content-Type", "text/html"}};
    // Used up after one match, so the second request below gets the real answer again.
    failOnce.times = 1;
    pbx.addRule(failOnce);
    peers::fake_pbx::ScriptRule cookie;
    // No status and no body, so the real reply goes out with these headers on top. The same name
    // may repeat: two cookies must arrive as two headers. The asterisk matches "101/settings"
    // below.
    cookie.path = "/webapi/user/*";
    cookie.headers = {{"Set-Cookie", "a=1; Path=/"}, {"Set-Cookie", "b=2"}};
    pbx.addRule(cookie);

    const httplib::Result failed = client.send("GET", "/webapi/domain/settings", token);
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(failed->body, "<html>upstream down</html>");
    EXPECT_EQ(failed->get_header_value("Content-Type"), "text/html");
    EXPECT_EQ(client.send("GET", "/webapi/domain/settings", token)->status, 200);
    const httplib::Result amended = client.send("GET", "/webapi/user/101/settings", token);
    EXPECT_EQ(amended->status, 200);
    EXPECT_EQ(amended->get_header_value_count("Set-Cookie"), 2u);
    EXPECT_EQ(jsonOf(amended)["id"], 101);

    peers::fake_pbx::ScriptRule slow;
    slow.path = "/webapi/domain/groups/1/callthemes";
    slow.delayMs = 300;
    pbx.addRule(slow);
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(client.send("GET", "/webapi/domain/groups/1/callthemes", token)->status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 300ms);

    peers::fake_pbx::ScriptRule stall;
    stall.path = "/webapi/domain/contacts";
    stall.stall = true;
    pbx.addRule(stall);
    // Runs in a thread with a client of its own, as the request blocks until it is released.
    // launch::async matters: a deferred task would not start before get(). The future waits for
    // its thread when destroyed, so the captured references stay valid.
    auto stalled = std::async(std::launch::async, [&] {
        Client other(pbx, pbx.endpoint());
        return other.send("GET", "/webapi/domain/contacts", token)->status;
    });
    // The request is logged before it waits, so once it shows it is held.
    ASSERT_TRUE(pbx.waitForRequests("/webapi/domain/contacts", 1));
    ASSERT_EQ(stalled.wait_for(0s), std::future_status::timeout);
    pbx.clearRules();
    EXPECT_EQ(stalled.get(), 200);
}

TEST_F(FakePbxTest, ScriptedBodiesCanBePaddedSentChunkedOrTrickled) {
    const std::string token = signIn(FakePbx::kOperator)["token"];
    const std::string body = R"({"id":1})";
    struct Case {
        const char* name;
        peers::fake_pbx::Delivery delivery;
        std::size_t size;
        bool withLength;
    };
    // padTo gives the size of the whole body: its 8 bytes grow to 100000. Chunked replies carry no
    // Content-Length, which is the one difference between the first two cases. A trickled reply
    // keeps its own size and its length header.
    const Case cases[] = {
        {"padded", {.padTo = 100000}, 100000, true},
        {"padded and chunked", {.padTo = 100000, .chunked = true}, 100000, false},
        {"trickled", {.trickleMs = 5}, body.size(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peers::fake_pbx::ScriptRule rule;
        rule.path = "/webapi/domain/settings";
        rule.body = body;
        rule.headers = {{"Content-Type", "application/octet-stream"}};
        rule.delivery = c.delivery;
        pbx.addRule(rule);
        const httplib::Result reply = client.send("GET", "/webapi/domain/settings", token);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->body.size(), c.size);
        EXPECT_EQ(ordered_json::parse(reply->body), ordered_json::parse(body));
        EXPECT_EQ(reply->has_header("Content-Length"), c.withLength);
        // Otherwise the rule would still match in the next case.
        pbx.clearRules();
    }
}

TEST_F(FakePbxTest, RequestLogKeepsMethodPathRawQueryHeadersAndBody) {
    const std::string token = signIn(FakePbx::kOperator)["token"];
    // Drops the sign-in from the log, so that the two requests below are all it holds.
    pbx.clearRequests();
    const std::string query = "direction=1&dateStart=01.01.2000&dateEnd=31.12.2099&search=a%20b&offset=0&pageSize=10";
    client.send("GET", "/webapi/user/101/call_history?" + query, token);
    const std::string body = R"({"connectionId":"Кол-1"})";
    client.send("POST", "/webapi/domain/groups/1/callthemes/1/call", token, body);

    const std::vector<peers::fake_pbx::Request> log = pbx.requests();
    ASSERT_EQ(log.size(), 2u);
    // An empty path counts any request, and both are already there, so no waiting is needed. The
    // next line asks for a second history request that never comes and gets false after 100 ms.
    EXPECT_TRUE(pbx.waitForRequests("", 2, 0ms));
    EXPECT_FALSE(pbx.waitForRequests("/webapi/user/101/call_history", 2, 100ms));
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].path, "/webapi/user/101/call_history");
    EXPECT_EQ(log[0].query, query);
    EXPECT_EQ(log[0].header("authorization"), "Bearer " + token);
    EXPECT_EQ(log[0].listener, pbx.endpoint());
    EXPECT_EQ(log[1].method, "POST");
    EXPECT_EQ(log[1].body, body);
    EXPECT_EQ(log[1].header("Content-Type"), "application/json");
}

TEST_F(FakePbxTest, StopsCleanlyWhenAskedThroughTheControlEndpoint) {
    // The fake must answer before it goes, or there would be no status. stop() then signals a
    // child that is ending or has ended; its process id stays taken until it is reaped, so the
    // signal cannot hit another process.
    EXPECT_EQ(client.send("POST", "/_control/stop")->status, 200);
    EXPECT_EQ(pbx.stop(), 0);
}

class FakePbxTwoListenersTest : public FakePbxTest {
protected:
    // Filled by position: the further listener, then the token lifetime, as Options declares them.
    // Port 0 lets the fake pick a free one, so tests read it from secondEndpoint().
    FakePbxTwoListenersTest() : FakePbxTest(FakePbx::Options{std::pair{std::string("127.0.0.2"), 0}, 120s}) {}
};

TEST_F(FakePbxTwoListenersTest, RedirectNamesTheSecondListenerWhichServesTheSameDomain) {
    const ordered_json auth = signIn(FakePbx::kOperator);
    EXPECT_EQ(jwtClaims(auth["token"])["exp"].get<long long>() - jwtClaims(auth["token"])["iat"].get<long long>(), 120);
    peers::fake_pbx::ScriptRule move;
    move.path = "/webapi/user/101/settings";
    move.status = 307;
    move.headers = {{"Location", "https://" + pbx.secondEndpoint() + "/webapi/user/101/settings"}};
    pbx.addRule(move);
    // This client does not follow redirects, so the 307 itself can be examined; the request to the
    // second listener is made by hand below.
    const httplib::Result redirected = client.send("GET", "/webapi/user/101/settings", auth["token"]);
    EXPECT_EQ(redirected->status, 307);
    EXPECT_EQ(redirected->get_header_value("Location"),
              "https://" + pbx.secondEndpoint() + "/webapi/user/101/settings");

    Client moved(pbx, pbx.secondEndpoint());
    // The bearer was issued through the first listener, so a 200 here shows that both share their
    // tokens.
    const httplib::Result settings = moved.send("GET", "/webapi/domain/settings", auth["token"]);
    EXPECT_EQ(settings->status, 200);
    EXPECT_EQ(pbx.requests().back().listener, pbx.secondEndpoint());
}

// The app's TLS stack is Qt's: it must accept the certificate for every name
// the fake answers on, trusting the printed CA in addition to the system's.
TEST_F(FakePbxTwoListenersTest, QtTrustsTheCertificateForEveryLoopbackName) {
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(QString::fromStdString(pbx.caFile()));
    ASSERT_EQ(ca.size(), 1);
    const std::string port = pbx.endpoint().substr(pbx.endpoint().rfind(':') + 1);
    const std::string secondPort = pbx.secondEndpoint().substr(pbx.secondEndpoint().rfind(':') + 1);
    for (const auto& [host, hostPort] :
         {std::pair{"127.0.0.1", port}, std::pair{"localhost", port}, std::pair{"127.0.0.2", secondPort}}) {
        SCOPED_TRACE(host);
        QSslSocket socket;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(ca);
        socket.setSslConfiguration(configuration);
        // Set up before connecting, so the signal cannot be missed. wait() runs the event loop,
        // which the handshake needs, for up to ten seconds.
        QSignalSpy encrypted(&socket, &QSslSocket::encrypted);
        socket.connectToHostEncrypted(host, static_cast<quint16>(std::stoi(hostPort)));
        EXPECT_TRUE(encrypted.wait(10000)) << socket.errorString().toStdString();
        EXPECT_TRUE(socket.sslHandshakeErrors().isEmpty());
    }
}
