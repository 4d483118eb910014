#pragma once

#include <QCoroTask>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nimbo_api/auth_records.h"
#include "nimbo_api/call_history_records.h"
#include "nimbo_api/client/api_environment.h"
#include "nimbo_api/client/http_request.h"
#include "nimbo_api/client/http_transport.h"
#include "nimbo_api/directory_records.h"
#include "nimbo_api/domain_settings.h"
#include "nimbo_api/enums.h"
#include "nimbo_api/errors.h"
#include "nimbo_api/json.h"
#include "nimbo_api/operator_records.h"
#include "nimbo_api/pellix_records.h"
#include "nimbo_api/user_settings.h"
#include "platform/core/completion.h"
#include "platform/scheduler.h"

namespace nimbo {

// The window's one gateway to the PBX REST API. Every operation runs through
// the executor, which logs it, waits while an access-token renewal runs and
// turns every failure into an exception of the API family: ApiException
// kinds pass through, anything else becomes RequestInternalError.
//
// Each request gets the base address, the user agent, the PBX's cookie as it
// was last set and the bearer token; only status 200 counts as success, a 307
// moves the endpoint and fails.
class Api : public std::enable_shared_from_this<Api> {
public:
    static constexpr const char* kUserAgent = "corvala win32 [QtNetwork]";

    // Bounds of one reply body, held in memory whole: a call record's audio
    // comes base64-encoded inside its JSON.
    static constexpr std::size_t kMaxReplyBytes = 32 * 1024 * 1024;
    static constexpr std::size_t kMaxRecordingReplyBytes = 256 * 1024 * 1024;
    // A call record's download may take this many times the deadline.
    static constexpr int kRecordingDeadlineFactor = 10;
    // A directory of 50,000 users is about 16 MB of compact JSON, more when
    // indented or when users sit in several groups; over a slow link it takes
    // minutes. The inactivity timeout still ends a stalled one. A large domain
    // gets room for each user the domain settings count, up to a ceiling.
    static constexpr std::size_t kMaxDirectoryReplyBytes = 128 * 1024 * 1024;
    static constexpr std::size_t kDirectoryReplyBytesPerUser = 2048;
    static constexpr std::size_t kDirectoryReplyBytesCeiling = 1024 * 1024 * 1024;
    static std::size_t directoryReplyCap(std::optional<std::int64_t> domainUsers);
    static constexpr platform::Duration kDirectoryDeadline{300000};
    // A cookie the PBX sets is kept up to this size; a larger one is dropped.
    static constexpr std::size_t kMaxCookieBytes = 4096;

    // `timeoutSeconds`: how long a reply may move no byte (15 s when none);
    // `deadlineSeconds`: how long a request may take in all (60 s when none),
    // after which it fails like a lost connection.
    static std::shared_ptr<Api> create(std::unique_ptr<ApiEnvironment> environment, std::optional<int> timeoutSeconds,
                                       std::optional<int> deadlineSeconds = std::nullopt);

    // Signs in; stores the reply's user_id for the /user/... operations.
    QCoro::Task<AuthData> auth(std::string domain, std::string username, std::string password, std::string fingerprint,
                               std::optional<std::string> captcha, bool firstEntry);
    QCoro::Task<AuthData> checkAuth();
    QCoro::Task<> logout();
    QCoro::Task<DomainSettings> domainSettings();
    QCoro::Task<std::vector<AddressGroup>> domainContacts();
    QCoro::Task<std::vector<AddressGroup>> personalContacts();
    // For the domain of the signed-in user.
    QCoro::Task<std::vector<ContactUsersGroup>> domainUserContacts();
    QCoro::Task<CallHistoryResultSet> userHistory(std::string dateEnd, std::string dateStart,
                                                  UserIdCallHistoryGetDirection direction, std::int64_t offset,
                                                  std::int64_t pageSize, std::optional<std::string> search = {});
    QCoro::Task<FileData> getRecordData(std::string callId);
    QCoro::Task<User> userSettings();
    // The personal-account page's address: the JSON object the PBX returns.
    QCoro::Task<Json> getUrl();
    QCoro::Task<Errors> s112Redirect(PushS112RedirectCommandRequest request);
    QCoro::Task<std::vector<Calltheme>> callThemeList(std::int64_t groupId);
    QCoro::Task<Calltheme> callThemeNew(std::int64_t groupId, Calltheme calltheme);
    QCoro::Task<> callThemeDelete(std::int64_t groupId, std::int64_t id);
    QCoro::Task<> callThemeSave(std::int64_t groupId, std::int64_t id, ConnectionIdRequest request);
    // The service-bus sign-in, at the https address of the domain settings'
    // "pellixUrl". Its only failure status is ApiReturnedPellixException:
    // no cookie, no endpoint move, no renewal.
    QCoro::Task<SuccessfulAuthResponse> pellixAuth(AuthRequest request);

    // The access-token life cycle. Operations wait at a gate: open, renewing
    // (they wait for the renewal and go on with its outcome) or closed after a
    // failed renewal (they fail with TokenRequestException and start a new
    // renewal). Only one renewal runs at a time.

    // Starts a renewal unless one runs or nobody with a refresh token is
    // signed in; true when the renewal it started succeeded.
    QCoro::Task<bool> tokenRefreshInit();
    // One renewal through the executor: the new tokens go into the session and
    // the token record, and the renewal timer is armed for the new token.
    QCoro::Task<bool> refreshToken();
    // Arms the renewal for 10 s before the token's "exp"; at once when that is
    // past. Throws std::invalid_argument for a token without a readable "exp".
    void scheduleTokenRefresh(const std::string& accessToken);
    // The session was replaced (signedIn) or ended: a renewal still running
    // for the old one writes nothing and arms nothing when it ends. Ending it
    // also cancels the timer and opens the gate.
    void sessionChanged(bool signedIn);

    // The signed-in user's id from the last sign-in; kept over a sign-out.
    std::optional<std::int64_t> userId() const { return userId_; }

    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;

private:
    template <class T>
    using Reader = std::function<T(const std::optional<Json>& body)>;

    Api(std::unique_ptr<ApiEnvironment> environment, std::optional<int> timeoutSeconds,
        std::optional<int> deadlineSeconds);

    enum class Service { nimbo, pellix };

    // A directory's reply is decoded and read on a worker thread, so that the
    // GUI thread never parses megabytes.
    template <class T>
    QCoro::Task<T> executor(std::string name, std::function<HttpRequest()> build, Reader<T> read,
                            Service service = Service::nimbo);
    // Sends a PBX request through every step and returns its 200 reply.
    QCoro::Task<HttpReply> sendNimbo(HttpRequest request);
    QCoro::Task<HttpReply> sendPellix(HttpRequest request);
    // The trimmed, lower-cased service-bus address; throws unless it is https.
    std::string pellixBaseUrl() const;
    struct Exchanged {
        HttpReply reply;
        std::string url;
    };
    // Sends the request and logs it; the reply is logged by the caller, since
    // a 401 that leads to a renewal is not.
    QCoro::Task<Exchanged> exchange(std::string baseUrl, const HttpRequest& request,
                                    std::vector<std::pair<std::string, std::string>> headers);
    static void logReply(const Exchanged& exchanged, const HttpRequest& request);
    RequestLimits limitsFor(const HttpRequest& request) const;
    void storeCookie(const HttpReply& reply);
    std::vector<std::pair<std::string, std::string>> nimboHeaders() const;
    void nimboStatusStep(const HttpReply& reply);
    // /user/{userId}/... needs a signed-in user; nothing is sent without one.
    std::int64_t requireUserId() const;
    QCoro::Task<> untyped(std::string name, std::function<HttpRequest()> build);
    void scheduleTokenRefresh(const std::string& accessToken, platform::Duration minimumDelay);
    // Starts tokenRefreshInit without waiting for it.
    void startRenewal();

    std::unique_ptr<ApiEnvironment> environment_;
    HttpTransport transport_;
    platform::Duration deadline_;
    std::optional<std::int64_t> userId_;
    std::optional<std::string> storedCookie_;
    std::shared_ptr<platform::Completion<bool>> tokenOk_;
    bool tokenRefreshing_ = false;
    platform::TimerHandle tokenRefreshTimer_;
    std::uint64_t session_ = 0;  // counts session changes
};

}  // namespace nimbo
