// The PBX REST client against the fake PBX: what each operation puts on the
// wire, how replies and failures map to the exception family, and what
// reaches the log.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nimbo_api/errors.h"
#include "platform/virtual_scheduler.h"
#include "tests/nimbo_api/client/api_fixture.h"
#include "tests/peers/fake_pbx/url_encoding.h"
#include "tests/support/trickle_clock.h"

using namespace std::chrono_literals;
using nimbo::failsWith;
using nimbo::failureOf;
using peers::fake_pbx::ScriptRule;
using nimbo::Api;
using peers::FakePbx;

namespace {

using Operation = std::function<QCoro::Task<>(Api&)>;

template <typename T>
QCoro::Task<> discard(QCoro::Task<T> task) {
    co_await task;
}

struct WireCase {
    const char* name;
    Operation run;
    const char* method;
    const char* path;
    const char* query;
    const char* body;
    const char* contentType;
};

const char* const kForm = "application/x-www-form-urlencoded; charset=utf-8";
const char* const kJson = "application/json; charset=utf-8";

std::vector<WireCase> wireCases() {
    return {
        {"auth",
         [](Api& api) { return discard(api.auth(FakePbx::kDomain, "operator", "demo", "", std::nullopt, false)); },
         "POST", "/webapi/auth", "", "username=operator&password=demo&domain=demo.pbx.test&fingerprint=", kForm},
        {"checkAuth", [](Api& api) { return discard(api.checkAuth()); }, "GET", "/webapi/auth", "", "", ""},
        {"logout", [](Api& api) { return api.logout(); }, "DELETE", "/webapi/auth", "", "", ""},
        {"domainSettings", [](Api& api) { return discard(api.domainSettings()); }, "GET", "/webapi/domain/settings", "",
         "", ""},
        {"domainContacts", [](Api& api) { return discard(api.domainContacts()); }, "GET", "/webapi/domain/contacts", "",
         "", ""},
        {"domainUserContacts", [](Api& api) { return discard(api.domainUserContacts()); }, "GET",
         "/webapi/domain/contacts/users", "domain=demo.pbx.test", "", ""},
        {"personalContacts", [](Api& api) { return discard(api.personalContacts()); }, "GET",
         "/webapi/user/101/contacts", "", "", ""},
        {"userHistory",
         [](Api& api) {
             return discard(api.userHistory("14.12.2026", "01.12.2026", nimbo::UserIdCallHistoryGetDirection::value_1,
                                            20, 10, "a b"));
         },
         "GET", "/webapi/user/101/call_history",
         "direction=1&dateStart=01.12.2026&dateEnd=14.12.2026&search=a+b&offset=20&pageSize=10", "", ""},
        {"userHistoryWithoutSearchOrDirection",
         [](Api& api) {
             return discard(api.userHistory("14.12.2026", "01.12.2026",
                                            nimbo::UserIdCallHistoryGetDirection::swaggerGeneratedUnknown, 0, 10));
         },
         "GET", "/webapi/user/101/call_history", "dateStart=01.12.2026&dateEnd=14.12.2026&offset=0&pageSize=10", "",
         ""},
        {"userHistoryWithEmptySearch",
         [](Api& api) {
             return discard(
                 api.userHistory("14.12.2026", "01.12.2026", nimbo::UserIdCallHistoryGetDirection::value_3, 0, 10, ""));
         },
         "GET", "/webapi/user/101/call_history",
         "direction=3&dateStart=01.12.2026&dateEnd=14.12.2026&search=&offset=0&pageSize=10", "", ""},
        {"getRecordData", [](Api& api) { return discard(api.getRecordData("call 7/x")); }, "GET",
         "/webapi/user/101/call_history/call%207%2Fx/record", "format=json", "", ""},
        {"userSettings", [](Api& api) { return discard(api.userSettings()); }, "GET", "/webapi/user/101/settings", "",
         "", ""},
        {"getUrl", [](Api& api) { return discard(api.getUrl()); }, "GET", "/webapi/domain/tools/iframe_url",
         "tool=user_web_cab", "", ""},
        {"s112Redirect",
         [](Api& api) {
             nimbo::PushS112RedirectCommandRequest request{
                 .function = nimbo::PushS112RedirectCommandRequestFunction::opencard,
                 .from = "sip:100@demo.pbx.test",
                 .sessionId = "abc"};
             return discard(api.s112Redirect(request));
         },
         "POST", "/webapi/rmo/s112/redirect_command", "",
         R"({"function":"OpenCard","from":"sip:100@demo.pbx.test","sessionId":"abc",)"
         R"("scId":null,"utu":null,"encoding":null,"netid":null})",
         kJson},
        {"callThemeList", [](Api& api) { return discard(api.callThemeList(1)); }, "GET",
         "/webapi/domain/groups/1/callthemes", "", "", ""},
        {"callThemeNew",
         [](Api& api) { return discard(api.callThemeNew(1, nimbo::Calltheme{.name = "Refund", .comment = "money"})); },
         "POST", "/webapi/domain/groups/1/callthemes", "",
         R"({"id":null,"groupId":null,"name":"Refund","comment":"money"})", kJson},
        {"callThemeDelete", [](Api& api) { return api.callThemeDelete(1, 2); }, "DELETE",
         "/webapi/domain/groups/1/callthemes/2", "", "", ""},
        {"callThemeSave",
         [](Api& api) { return api.callThemeSave(1, 1, nimbo::ConnectionIdRequest{.connectionId = "call-1"}); }, "POST",
         "/webapi/domain/groups/1/callthemes/1/call", "", R"({"connectionId":"call-1"})", kJson},
    };
}

ScriptRule reply(const char* method, const char* path, int status, std::string body,
                 peers::fake_pbx::Pairs headers = {}) {
    ScriptRule rule;
    rule.method = method;
    rule.path = path;
    rule.status = status;
    rule.body = std::move(body);
    rule.headers = std::move(headers);
    return rule;
}

class ApiTest : public nimbo::ApiTestBase {};

TEST_F(ApiTest, EachOperationSendsItsMethodPathQueryAndBodyWithTheCommonHeaders) {
    for (const WireCase& wire : wireCases()) {
        SCOPED_TRACE(wire.name);
        SetUp();
        signIn();
        // A reply with two cookies: the next requests carry both, verbatim, joined by ",".
        pbx().addRule(reply("GET", "/webapi/auth", 200, "{}",
                            {{"Set-Cookie", "a=1; Path=/webapi; HttpOnly"}, {"Set-Cookie", "b=2"}}));
        failureOf(api_->checkAuth());
        pbx().clearRules();
        pbx().clearRequests();

        failureOf(wire.run(*api_));

        const auto requests = pbx().requests();
        ASSERT_EQ(requests.size(), 1u);
        const peers::fake_pbx::Request& sent = requests.front();
        EXPECT_EQ(sent.method, wire.method);
        EXPECT_EQ(sent.path, wire.path);
        EXPECT_EQ(sent.query, wire.query);
        EXPECT_EQ(sent.body, wire.body);
        EXPECT_EQ(sent.header("Content-Type"), wire.contentType);
        EXPECT_EQ(sent.header("User-Agent"), "corvala win32 [QtNetwork]");
        EXPECT_EQ(sent.header("Cookie"), "a=1; Path=/webapi; HttpOnly,b=2");
        EXPECT_EQ(sent.header("Authorization"), "Bearer " + *values_->token);
    }
}

TEST_F(ApiTest, FirstRequestCarriesNeitherCookieNorBearer) {
    failureOf(api_->checkAuth());
    const auto requests = pbx().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Cookie"), "");
    EXPECT_EQ(requests[0].header("Authorization"), "");
}

TEST_F(ApiTest, UserOperationsBeforeSignInSendNothing) {
    const std::vector<Operation> userOperations{
        [](Api& api) { return discard(api.personalContacts()); },
        [](Api& api) { return discard(api.userSettings()); },
        [](Api& api) { return discard(api.getRecordData("1")); },
        [](Api& api) { return discard(api.userHistory("", "", nimbo::UserIdCallHistoryGetDirection::value_0, 0, 10)); },
    };
    for (const Operation& run : userOperations) {
        EXPECT_TRUE(failsWith<nimbo::RequestInternalError>(failureOf(run(*api_))));
    }
    EXPECT_TRUE(pbx().requests().empty());
}

TEST_F(ApiTest, PlusAmpersandAndCyrillicReachTheServerIntact) {
    const std::string password = "p+a&b=c д%20";
    const std::string search = "+7 (495) & Дмитрий";
    signIn();
    failureOf(api_->userHistory("", "", nimbo::UserIdCallHistoryGetDirection::value_0, 0, 10, search));
    failureOf(api_->auth(FakePbx::kDomain, "operator", password, "", std::nullopt, true));

    const auto requests = pbx().requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(peers::fake_pbx::findValue(peers::fake_pbx::parseUrlEncoded(requests[2].body), "password"), password);
    EXPECT_EQ(peers::fake_pbx::findValue(peers::fake_pbx::parseUrlEncoded(requests[1].query), "search"), search);
}

TEST_F(ApiTest, RepliesMapToResultsAndExceptions) {
    signIn();
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::function<bool(std::exception_ptr)> expect;
    };
    const auto status = [](int code) {
        return [code](std::exception_ptr failure) {
            try {
                if (failure) std::rethrow_exception(failure);
            } catch (const nimbo::ApiReturnedCodeWithDetailsException&) {
                return false;
            } catch (const nimbo::ApiReturnedCodeException& error) {
                return error.statusCode() == code;
            } catch (...) {
            }
            return false;
        };
    };
    const std::vector<Case> cases{
        {"201 fails like an error", 201, "{}", status(201)},
        {"204 fails like an error", 204, "", status(204)},
        {"500 with an HTML body", 500, "<html>oops</html>", status(500)},
        {"400 whose errors is a list", 400, R"({"errors": ["a"]})", status(400)},
        {"200 with no body", 200, "", failsWith<nimbo::RequestInternalError>},
        {"200 that is not JSON", 200, "ok", failsWith<nimbo::RequestInternalError>},
        {"200 that is a list", 200, "[]", failsWith<nimbo::RequestInternalError>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pbx().addRule(reply("GET", "/webapi/domain/settings", c.status, c.body));
        EXPECT_TRUE(c.expect(failureOf(api_->domainSettings())));
        pbx().clearRules();
    }
}

// A reply made to exhaust the window's stack (copying and dumping a value
// recurse once per level) is refused before it is read, in one line, and the
// next reply is read.
TEST_F(ApiTest, RepliesNestedTooDeepAreRefusedAndTheNextIsRead) {
    signIn();
    const std::string deep = R"({"url":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    const auto refusedAs = [](int code) {
        return [code](std::exception_ptr failure) {
            try {
                if (failure) std::rethrow_exception(failure);
            } catch (const nimbo::ApiReturnedCodeWithDetailsException&) {
                return false;
            } catch (const nimbo::ApiReturnedCodeException& error) {
                return error.statusCode() == code;
            } catch (...) {
            }
            return false;
        };
    };
    const Operation address = [](Api& api) { return discard(api.getUrl()); };
    const Operation settings = [](Api& api) { return discard(api.domainSettings()); };
    const struct {
        const char* name;
        const char* method;
        const char* path;
        int status;
        Operation run;
        std::function<bool(std::exception_ptr)> expect;
        std::size_t refusals;  // log lines that name the depth
    } cases[] = {
        {"an address", "GET", "/webapi/domain/tools/iframe_url", 200, address,
         failsWith<nimbo::RequestInternalError>, 1},
        {"an untyped reply", "DELETE", "/webapi/auth", 200, [](Api& api) { return api.logout(); },
         failsWith<nimbo::RequestInternalError>, 1},
        {"a record", "GET", "/webapi/domain/settings", 200, settings, failsWith<nimbo::RequestInternalError>, 1},
        {"an error record", "GET", "/webapi/domain/settings", 400, settings, refusedAs(400), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::LogCapture log;
        pbx().addRule(reply(c.method, c.path, c.status, deep));
        EXPECT_TRUE(c.expect(failureOf(c.run(*api_))));
        std::size_t refusals = 0;
        for (const std::string& line : log.texts()) refusals += line.find("nested deeper than 64 levels") != std::string::npos;
        EXPECT_EQ(refusals, c.refusals);
        pbx().clearRules();
        pbx().addRule(reply("GET", "/webapi/domain/settings", 200, "{}"));
        EXPECT_EQ(failureOf(api_->domainSettings()), nullptr);
        pbx().clearRules();
    }
}

TEST_F(ApiTest, ErrorBodyBecomesDetailsInOrder) {
    pbx().addRule(reply("POST", "/webapi/auth", 400,
                        R"({"errors": {"password": {"invalid": "Wrong", "short": "Too short"},
                                      "captcha_image": "data:image/png;base64,AAAA", "count": 3,
                                      "captcha": {"required": "Enter it"}}})"));
    const std::exception_ptr failure = failureOf(api_->auth(FakePbx::kDomain, "operator", "x", "", std::nullopt, true));
    ASSERT_TRUE(failure) << "the sign-in went through";
    try {
        std::rethrow_exception(failure);
    } catch (const nimbo::ApiReturnedCodeWithDetailsException& error) {
        EXPECT_EQ(error.statusCode(), 400);
        const std::vector<nimbo::FieldErrors> fields{
            {"password", {{"invalid", "Wrong"}, {"short", "Too short"}}},
            {"captcha", {{"required", "Enter it"}}},
        };
        EXPECT_EQ(error.fieldErrors(), fields);
        EXPECT_EQ(error.otherErrors(),
                  (std::vector<nimbo::ErrorData>{{"captcha_image", "data:image/png;base64,AAAA"}}));
    }
    EXPECT_FALSE(api_->userId());
}

TEST_F(ApiTest, UntypedOperationsAcceptAnEmptyOrNullReplyTypedOnesDoNot) {
    signIn();
    for (const char* body : {"", "null", "{}"}) {
        SCOPED_TRACE(body);
        pbx().addRule(reply("DELETE", "/webapi/auth", 200, body));
        pbx().addRule(reply("DELETE", "/webapi/domain/groups/1/callthemes/1", 200, body));
        EXPECT_EQ(failureOf(api_->logout()), nullptr);
        EXPECT_EQ(failureOf(api_->callThemeDelete(1, 1)), nullptr);
        pbx().clearRules();
    }
    pbx().addRule(reply("GET", "/webapi/domain/groups/1/callthemes", 200, "null"));
    EXPECT_TRUE(failsWith<nimbo::RequestInternalError>(failureOf(api_->callThemeList(1))));
}

TEST_F(ApiTest, PersonalAccountAddressIsAJsonObject) {
    signIn();
    for (const char* body : {"null", "[]", R"("https://cab.example/")", "3"}) {
        SCOPED_TRACE(body);
        pbx().addRule(reply("GET", "/webapi/domain/tools/iframe_url", 200, body));
        EXPECT_TRUE(failsWith<nimbo::RequestInternalError>(failureOf(api_->getUrl())));
        pbx().clearRules();
    }
    pbx().addRule(reply("GET", "/webapi/domain/tools/iframe_url", 200, R"({"url": "https://cab.example/?otp=1"})"));
    test_support::LogCapture log;
    EXPECT_EQ(test_support::awaitTask(api_->getUrl())["url"], "https://cab.example/?otp=1");
    // The address may carry a one-time credential.
    for (const std::string& line : log.texts()) EXPECT_EQ(line.find("cab.example"), std::string::npos) << line;
    EXPECT_FALSE(log.texts().empty());
}

TEST_F(ApiTest, ListRepliesDropNullElements) {
    signIn();
    pbx().addRule(reply("GET", "/webapi/domain/groups/1/callthemes", 200,
                        R"([null, {"id": 9, "groupId": 1, "name": "Late", "comment": ""}])"));
    const auto themes = test_support::awaitTask(api_->callThemeList(1));
    ASSERT_EQ(themes.size(), 1u);
    EXPECT_EQ(themes[0].name, "Late");
}

TEST_F(ApiTest, ConnectionFailuresBecomeRequestInternalError) {
    values_->endpoint = "127.0.0.1:1";
    EXPECT_TRUE(failsWith<nimbo::RequestInternalError>(failureOf(api_->checkAuth())));

    values_->endpoint = "";
    EXPECT_TRUE(failsWith<nimbo::RequestInternalError>(failureOf(api_->checkAuth())));

    // A client that does not trust the fake's authority refuses its certificate.
    unsetenv("CORVALA_EXTRA_CA_CERTS");
    auto untrusting = Api::create(std::make_unique<nimbo::TestEnvironment>(values_), 15);
    setenv("CORVALA_EXTRA_CA_CERTS", pbx().caFile().c_str(), 1);
    values_->endpoint = pbx().endpoint();
    EXPECT_TRUE(failsWith<nimbo::RequestInternalError>(failureOf(untrusting->checkAuth())));
}

TEST_F(ApiTest, StalledReplyIsGivenUpAfterFifteenQuietSeconds) {
    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock(clock);
    ScriptRule stall;
    stall.method = "GET";
    stall.path = "/webapi/auth";
    stall.stall = true;
    pbx().addRule(stall);

    const auto running = test_support::start(api_->checkAuth());
    ASSERT_TRUE(nimbo::waitForRequests(pbx(), 1));
    clock.advance(14s);
    EXPECT_FALSE(running->done);
    clock.advance(1s);
    ASSERT_TRUE(test_support::waitUntil([&] { return running->done; }));
    EXPECT_TRUE(failsWith<nimbo::RequestInternalError>(running->failure));
    pbx().clearRules();
}

// The HTTP transport resumes the code that waits for a reply from a queued
// call to the application object. Just before that call runs, the clock moves
// past the inactivity time: the reply is whole by then and must stand.
TEST_F(ApiTest, FinishedReplyIsNotGivenUpWhenTheClockMovesBeforeItIsRead) {
    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock(clock);
    class MoveClockBeforeFirstQueuedCall : public QObject {
    public:
        explicit MoveClockBeforeFirstQueuedCall(platform::VirtualScheduler& clock) : clock_(clock) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (!moved_ && watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall) {
                moved_ = true;
                clock_.advance(nimbo::HttpTransport::kInactivityTimeout);
            }
            return false;
        }
        bool moved_ = false;

    private:
        platform::VirtualScheduler& clock_;
    } mover(clock);
    pbx().addRule(reply("DELETE", "/webapi/auth", 200, "{}"));
    QCoreApplication::instance()->installEventFilter(&mover);
    const std::exception_ptr failure = failureOf(api_->logout());
    QCoreApplication::instance()->removeEventFilter(&mover);
    EXPECT_TRUE(mover.moved_);
    EXPECT_EQ(failure, nullptr);
}

TEST_F(ApiTest, ExecutorFramesEachOperationInItsLogLines) {
    signIn();
    test_support::LogCapture log;
    test_support::awaitTask(api_->callThemeList(2));
    const std::string url = "https://" + pbx().endpoint() + "/webapi/domain/groups/2/callthemes";
    const std::vector<std::string> lines = log.texts();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], std::string(20, '^'));
    EXPECT_EQ(lines[1], "ApiExecutor 'group call themes list': Request initiated");
    EXPECT_EQ(lines[2], "--> GET " + url);
    EXPECT_EQ(lines[3], "--> END GET");
    EXPECT_EQ(lines[4], "<-- 200 " + url);
    EXPECT_EQ(lines[5], R"([{"id":4,"groupId":2,"name":"New customer","comment":""}])");
    EXPECT_TRUE(lines[6].starts_with("--> END GET (")) << lines[6];
    EXPECT_EQ(lines[7], "ApiExecutor 'group call themes list': Request completed, error false");
    EXPECT_EQ(lines[8], std::string(20, '-'));

    log.lines.clear();
    pbx().addRule(reply("GET", "/webapi/domain/settings", 200, "ok"));
    failureOf(api_->domainSettings());
    const auto failed = log.lines;
    ASSERT_GE(failed.size(), 3u);
    EXPECT_EQ(failed[failed.size() - 3].level, nimbo::LogLevel::error);
    EXPECT_TRUE(failed[failed.size() - 3].text.starts_with("ApiExecutor 'domain settings': Exception "));
    EXPECT_TRUE(failed[failed.size() - 3].text.ends_with(", stack:"));
    EXPECT_EQ(failed[failed.size() - 2].text, "ApiExecutor 'domain settings': Request completed, error true");
}

// A directory's reply is megabytes: its text is formed only for a log that
// writes debug lines.
TEST_F(ApiTest, RequestAndReplyLinesAreNotFormedWhileDebugLinesAreNotWritten) {
    signIn();
    std::vector<std::string> lines;
    nimbo::ApiLog::setSink([&](nimbo::LogLevel, std::string_view line) { lines.emplace_back(line); },
                           [](nimbo::LogLevel level) { return level != nimbo::LogLevel::debug; });
    test_support::awaitTask(api_->domainContacts());
    nimbo::ApiLog::setSink([](nimbo::LogLevel, std::string_view) {});
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("-->") || line.starts_with("<--")) << line;
}

// A recording, a directory and the call history are the user's data, often
// megabytes: their replies are logged by their size alone.
TEST_F(ApiTest, RecordingsDirectoriesAndHistoryAreLoggedByTheirSizeAlone) {
    signIn();
    const std::string body = R"({"data": "UklGRg-recording", "items": []})";
    const std::pair<const char*, Operation> cases[] = {
        {"/webapi/user/101/call_history/c1/record", [](Api& api) { return discard(api.getRecordData("c1")); }},
        {"/webapi/user/101/call_history",
         [](Api& api) {
             return discard(api.userHistory("", "", nimbo::UserIdCallHistoryGetDirection::value_0, 0, 10));
         }},
        {"/webapi/domain/contacts", [](Api& api) { return discard(api.domainContacts()); }},
        {"/webapi/domain/contacts/users", [](Api& api) { return discard(api.domainUserContacts()); }},
        {"/webapi/user/101/contacts", [](Api& api) { return discard(api.personalContacts()); }},
    };
    for (const auto& [path, run] : cases) {
        SCOPED_TRACE(path);
        pbx().clearRules();
        pbx().addRule(reply("GET", path, 200, body));
        test_support::LogCapture log;
        failureOf(run(*api_));
        const auto lines = log.texts();
        for (const std::string& line : lines) EXPECT_EQ(line.find("UklGRg"), std::string::npos) << line;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "--> END GET (" + std::to_string(body.size()) + "-byte body)"),
                  lines.end());
    }
}

TEST_F(ApiTest, NoSecretReachesTheLog) {
    test_support::LogCapture log;
    const nimbo::AuthData data = signIn();
    pbx().addRule(reply("GET", "/webapi/domain/settings", 200,
                        R"({"id": 7, "s112": {"rabbitUrl": "amqp://guest:s3cr3t@10.1.1.1:5672/", "pellixUrl": ""}})"));
    test_support::awaitTask(api_->domainSettings());
    failureOf(api_->auth(FakePbx::kDomain, "operator", "Wr0ngPass", "", std::nullopt, true));

    bool maskedBroker = false;
    for (const std::string& line : log.texts()) {
        EXPECT_EQ(line.find("Wr0ngPass"), std::string::npos) << line;
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        EXPECT_EQ(line.find(data.token), std::string::npos) << line;
        EXPECT_EQ(line.find(data.refreshToken), std::string::npos) << line;
        EXPECT_EQ(line.find("PBXSESSION"), std::string::npos) << line;
        EXPECT_EQ(line.find("Bearer"), std::string::npos) << line;
        maskedBroker = maskedBroker || line.find("amqp://***@10.1.1.1:5672/") != std::string::npos;
    }
    EXPECT_TRUE(maskedBroker);
}

TEST_F(ApiTest, UnauthorizedReplyAnsweredByARenewalIsNotLoggedOneThatStandsIs) {
    signIn();
    pbx().expireTokens();
    test_support::LogCapture log;
    EXPECT_EQ(failureOf(api_->callThemeList(1)), nullptr);
    const auto loggedUnauthorized = [&] {
        const auto lines = log.texts();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("<-- 401 "); });
    };
    const auto lines = log.texts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "nimboapi 401 returned, trying to refresh token"), lines.end());
    EXPECT_FALSE(loggedUnauthorized());

    log.lines.clear();
    pbx().expireTokens();
    pbx().addRule(reply("POST", "/webapi/auth/refresh_token", 500, "{}"));
    EXPECT_TRUE(failsWith<nimbo::ApiReturnedCodeException>(failureOf(api_->callThemeList(1))));
    EXPECT_TRUE(loggedUnauthorized());
}

TEST_F(ApiTest, TemporaryRedirectToAnIpv6LiteralKeepsItsBrackets) {
    pbx().addRule(reply("GET", "/webapi/auth", 307, "", {{"Location", "https://[::1]:8443/elsewhere/webapi/auth"}}));
    EXPECT_TRUE(failsWith<nimbo::ApiRedirectException>(failureOf(api_->checkAuth())));
    EXPECT_EQ(values_->endpoint, "[::1]");
}

TEST_F(ApiTest, CookieOverFourKibibytesIsDroppedWithAWarning) {
    const auto setCookie = [&](const std::string& cookie) {
        pbx().addRule(reply("GET", "/webapi/auth", 200, "{}", {{"Set-Cookie", cookie}}));
        failureOf(api_->checkAuth());
        pbx().clearRules();
    };
    const std::string largest = "big=" + std::string(Api::kMaxCookieBytes - 4, 'x');
    setCookie(largest);
    test_support::LogCapture log;
    setCookie(largest + "x");
    pbx().clearRequests();
    failureOf(api_->checkAuth());

    const auto requests = pbx().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Cookie"), largest);
    const auto warned = std::find_if(log.lines.begin(), log.lines.end(), [](const test_support::LogLine& line) {
        return line.level == nimbo::LogLevel::warning;
    });
    ASSERT_NE(warned, log.lines.end());
    EXPECT_EQ(warned->text, "nimboapi cookie of 4097 bytes dropped, more than 4096 bytes are not kept");
}

TEST_F(ApiTest, ReplyOverItsBoundIsAbortedWithAClearError) {
    signIn();
    constexpr long long kMiB = 1024 * 1024;
    struct Case {
        const char* name;
        Operation run;
        const char* path;
        peers::fake_pbx::Delivery delivery;
        const char* bound;
        std::optional<std::int64_t> domainUsers = std::nullopt;
    };
    const Operation settings = [](Api& api) { return discard(api.domainSettings()); };
    const Case cases[] = {
        {"announced", settings, "/webapi/domain/settings", {.padTo = 32 * kMiB + 1}, "32 MiB"},
        {"chunked", settings, "/webapi/domain/settings", {.padTo = 32 * kMiB + 1, .chunked = true}, "32 MiB"},
        {"a call record", [](Api& api) { return discard(api.getRecordData("7001")); },
         "/webapi/user/101/call_history/7001/record", {.padTo = 256 * kMiB + 1}, "256 MiB"},
        {"a directory", [](Api& api) { return discard(api.domainUserContacts()); }, "/webapi/domain/contacts/users",
         {.padTo = 128 * kMiB + 1}, "128 MiB"},
        // 2 KiB for each user the domain settings count, past the floor.
        {"a large domain's directory", [](Api& api) { return discard(api.domainUserContacts()); },
         "/webapi/domain/contacts/users", {.padTo = 192 * kMiB + 1}, "192 MiB", 96 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        values_->domainUsers = c.domainUsers;
        ScriptRule padded;
        padded.path = c.path;
        // Not a type the fake compresses: the bytes on the wire are the bytes counted.
        padded.headers = {{"Content-Type", "application/octet-stream"}};
        padded.delivery = c.delivery;
        pbx().addRule(padded);
        test_support::LogCapture log;
        EXPECT_TRUE(failsWith<nimbo::RequestInternalError>(failureOf(c.run(*api_))));
        pbx().clearRules();
        const std::string refused = std::string("Exception the reply is larger than ") + c.bound + ", stack:";
        const auto lines = log.texts();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(refused) != std::string::npos;
        }));
    }
}

TEST(DirectoryReplyCap, GrowsWithTheDomainsUsersBetweenItsFloorAndCeiling) {
    constexpr std::size_t kMiB = 1024 * 1024;
    const std::pair<std::optional<std::int64_t>, std::size_t> cases[] = {
        {std::nullopt, 128 * kMiB},      {-5, 128 * kMiB},
        {50'000, 128 * kMiB},            {200'000, 200'000 * 2048},
        {1'000'000'000'000, 1024 * kMiB}, {std::numeric_limits<std::int64_t>::max(), 1024 * kMiB},
    };
    for (const auto& [users, cap] : cases) {
        EXPECT_EQ(Api::directoryReplyCap(users), cap) << (users ? std::to_string(*users) : "none");
    }
}

// The app closed while a request waits for its reply: that request's
// coroutine is never resumed, yet the REST client's network thread ends with
// the application object, before the program's static destruction.
TEST(ApiExit, ARequestStillAwaitedAtTheEndLeavesNoNetworkThreadRunning) {
    QProcess program;
    program.start(QStringLiteral(NIMBO_EXIT_IN_FLIGHT), {});
    ASSERT_TRUE(program.waitForFinished(static_cast<int>(test_support::safetyTimeout.count())));
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(program.exitCode(), 0) << errors;
}

// A reply that trickles a byte now and then keeps the inactivity timer from
// firing; the request's deadline ends it all the same.
TEST_F(ApiTest, TricklingReplyEndsAtTheRequestDeadline) {
    signIn();
    struct Case {
        const char* name;
        Operation run;
        const char* path;
        std::chrono::seconds deadline;
    };
    const Case cases[] = {
        {"a call", [](Api& api) { return discard(api.domainSettings()); }, "/webapi/domain/settings", 60s},
        {"a recording", [](Api& api) { return discard(api.getRecordData("7001")); },
         "/webapi/user/101/call_history/7001/record", 600s},
        {"a directory", [](Api& api) { return discard(api.domainContacts()); }, "/webapi/domain/contacts", 300s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::VirtualScheduler clock;
        platform::ScopedScheduler useClock(clock);
        pbx().addRule(ScriptRule::trickling(c.path));
        pbx().clearRequests();
        test_support::LogCapture log;
        const auto running = test_support::start(c.run(*api_));
        ASSERT_TRUE(nimbo::waitForRequests(pbx(), 1));

        ASSERT_TRUE(test_support::advanceThroughTrickle(clock, c.deadline - 1s, [&] { return running->done; }));
        clock.advance(1s);
        ASSERT_TRUE(test_support::waitUntil([&] { return running->done; }));
        EXPECT_TRUE(failsWith<nimbo::RequestInternalError>(running->failure));
        const std::string ended = "Exception no whole reply within " + std::to_string(c.deadline.count()) + " s";
        const auto lines = log.texts();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(ended) != std::string::npos;
        }));
        pbx().clearRules();
    }
}

// The redirect needs a second listener on port 443, since the endpoint keeps
// the bare host of the location. One test only, so that no two processes
// of a parallel test run want that port at once.
class ApiRedirectTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("CORVALA_EXTRA_CA_CERTS", pbx_.caFile().c_str(), 1);
        values_->endpoint = pbx_.endpoint();
        api_ = Api::create(std::make_unique<nimbo::TestEnvironment>(values_), 15);
    }

    FakePbx pbx_{FakePbx::Options{.secondListener = std::make_pair(std::string("127.0.0.2"), 443)}};
    std::shared_ptr<nimbo::EnvironmentValues> values_ = std::make_shared<nimbo::EnvironmentValues>();
    std::shared_ptr<Api> api_;
};

TEST_F(ApiRedirectTest, TemporaryRedirectMovesTheEndpointToTheBareHostOfItsLocationAndFails) {
    pbx_.addRule(reply("GET", "/webapi/auth", 307, "", {{"Location", "https://127.0.0.2:8443/elsewhere/webapi/auth"}}));
    EXPECT_TRUE(failsWith<nimbo::ApiRedirectException>(failureOf(api_->checkAuth())));
    EXPECT_EQ(values_->endpoint, "127.0.0.2");

    pbx_.clearRules();
    EXPECT_EQ(failureOf(api_->checkAuth()), nullptr);
    const auto requests = pbx_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].listener, pbx_.secondEndpoint());
    EXPECT_EQ(requests[1].path, "/webapi/auth");

    // Without a location the endpoint is left empty and nothing can be reached.
    pbx_.addRule(reply("GET", "/webapi/auth", 307, ""));
    EXPECT_TRUE(failsWith<nimbo::ApiRedirectException>(failureOf(api_->checkAuth())));
    EXPECT_EQ(values_->endpoint, "");
    EXPECT_TRUE(failsWith<nimbo::RequestInternalError>(failureOf(api_->checkAuth())));
}

}  // namespace
