/*
 * Runs every API call through one coroutine, executor, which waits at the token gate, builds and
 * sends the request, decodes the reply and sorts the failures. A 401 from the nimbo service leads
 * to tokenRefreshInit, which puts a pending gate in tokenOk_, renews the token and settles the
 * gate with the outcome; calls that arrive meanwhile wait there. A timer starts the same renewal
 * ahead of the token's expiry. Sign-in stores the user id that the per-user calls need, so it must
 * come before them. session_ keeps a renewal begun in one session from changing the state of the
 * next.
 */
#include "nimbo_api/client/api.h"

#include <QUrl>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "nimbo_api/client/api_log.h"
#include "nimbo_api/client/http_logging_interceptor_protected.h"
#include "nimbo_api/client/nimbo_api.h"
#include "nimbo_api/client/pellix_api.h"
#include "nimbo_api/client/reply_decoding.h"
#include "nimbo_api/client/token_times.h"
#include "platform/core/ascii_text.h"
#include "platform/core/guarded.h"
#include "platform/worker.h"

namespace nimbo {

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// These durations are in milliseconds, while the constructor's optional overrides are in seconds.
constexpr platform::Duration kDefaultTimeout{15000};
constexpr platform::Duration kDefaultDeadline{60000};
// Subtracted from the time left: a token that expires in 300 s is renewed after 290 s.
constexpr platform::Duration kRenewBeforeExpiry{10000};
// A renewal that follows a renewal waits at least this long, so that a clock
// running ahead of the server cannot chain renewals back to back.
constexpr platform::Duration kMinimumRenewalSpacing{5000};

// Returns a gate that is already decided, so awaiting it gives the answer without waiting. Gates
// are replaced rather than reset, because a waiting call holds on to the one it found.
std::shared_ptr<platform::Completion<bool>> settledGate(bool open) {
    auto gate = std::make_shared<platform::Completion<bool>>();
    gate->complete(open);
    return gate;
}

// Completes the gate with the renewal's outcome.
QCoro::Task<> settleGate(QCoro::Task<bool> renewal, std::shared_ptr<platform::Completion<bool>> gate) {
    try {
        gate->complete(co_await renewal);
    } catch (...) {
        // The failure goes into the gate, so that tokenRefreshInit and the calls waiting there all
        // see it instead of waiting forever.
        gate->fail(std::current_exception());
    }
}

// The separator is added once there is text: "a" and "b" give "a,b", while an empty first value
// leaves no leading separator.
std::string joined(const std::vector<std::string>& values, const char* separator) {
    std::string out;
    for (const std::string& value : values) {
        if (!out.empty()) out += separator;
        out += value;
    }
    return out;
}

void logCompletion(const std::string& name, bool failed) {
    ApiLog::debug("ApiExecutor '" + name + "': Request completed, error " + (failed ? "true" : "false"));
    ApiLog::debug(std::string(20, '-'));
}

template <class T>
auto recordReader(const char* record) {
    // The lambda keeps the bare pointer and may run later on a worker thread, so the name must
    // outlive the call; the callers here pass string literals.
    return [record](const std::optional<Json>& body) { return readRecord<T>(body, record); };
}

template <class T>
auto listReader(const char* record) {
    return [record](const std::optional<Json>& body) { return readRecordList<T>(body, record); };
}

}  // namespace

// An Api has to be owned by a shared_ptr, because its coroutines call shared_from_this and its
// timer takes a weak pointer.
std::shared_ptr<Api> Api::create(std::unique_ptr<ApiEnvironment> environment, std::optional<int> timeoutSeconds,
                                 std::optional<int> deadlineSeconds) {
    return std::shared_ptr<Api>(new Api(std::move(environment), timeoutSeconds, deadlineSeconds));
}

Api::Api(std::unique_ptr<ApiEnvironment> environment, std::optional<int> timeoutSeconds,
         std::optional<int> deadlineSeconds)
    : environment_(std::move(environment)),
      transport_(timeoutSeconds ? platform::Duration(std::chrono::seconds(*timeoutSeconds)) : kDefaultTimeout),
      deadline_(deadlineSeconds ? platform::Duration(std::chrono::seconds(*deadlineSeconds)) : kDefaultDeadline),
      tokenOk_(settledGate(true)) {}

// The arguments are taken by value so that they live in the coroutine's frame across each
// suspension, long after the caller's own lambdas and strings are gone. The name is more than a
// log label: it decides whether the call waits at the gate.
template <class T>
QCoro::Task<T> Api::executor(std::string name, std::function<HttpRequest()> build, Reader<T> read, Service service) {
    // Keeps the Api alive until this call has finished, even if its owner drops it meanwhile; the
    // builders that capture a bare this depend on it.
    auto self = shared_from_this();
    ApiLog::debug(std::string(20, '^'));
    ApiLog::debug("ApiExecutor '" + name + "': Request initiated");
    std::exception_ptr failure;
    try {
        // The renewal itself must not wait at the gate it is about to open.
        if (name != "refreshToken") {
            // A copy of the pointer, since tokenOk_ may be given a new gate while this call is
            // waiting at the old one.
            auto gate = tokenOk_;
            if (!co_await *gate) {
                // False means that the last renewal failed. This call starts a new one but fails
                // all the same; later calls find the new pending gate and wait for its outcome.
                if (!tokenRefreshing_) startRenewal();
                ApiLog::debug("error performing " + name + " because tokenOk future returned false");
                throw TokenRequestException();
            }
        }
        // Built after the gate has opened, so that it reads tokens and ids as they stand after a
        // renewal. A builder that throws, as requireUserId does before sign-in, is handled like
        // any other failure of the call.
        HttpRequest request = build();
        // This flag and the size cap are taken now because the request is moved away when it is
        // sent.
        const bool onWorker = request.carriesDirectory;
        const std::size_t maxBytes = limitsFor(request).maxReplyBytes;
        auto sending = service == Service::nimbo ? sendNimbo(std::move(request)) : sendPellix(std::move(request));
        HttpReply reply = co_await sending;
        std::optional<T> result;
        if (onWorker) {
            // A directory reply is decoded and parsed on a worker, other replies on the spot. The
            // lambda owns its copies, and the reader passed in must not touch the Api's state from
            // there.
            auto reading =
                platform::onBulkWorker([reply = std::move(reply), read, maxBytes] { return read(decodeReplyBody(reply, maxBytes)); });
            result.emplace(co_await reading);
        } else {
            result.emplace(read(decodeReplyBody(reply, maxBytes)));
        }
        logCompletion(name, false);
        co_return std::move(*result);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        // ApiException and its subclasses reach the caller unchanged; anything else is logged with
        // its description and replaced by RequestInternalError, so callers have these two kinds to
        // handle.
        std::rethrow_exception(failure);
    } catch (const ApiException&) {
        logCompletion(name, true);
        throw;
    } catch (...) {
        ApiLog::error("ApiExecutor '" + name + "': Exception " + platform::describeException(failure) + ", stack:");
        logCompletion(name, true);
        throw RequestInternalError();
    }
}

// Put together anew for each send: after a renewal sendNimbo calls this again, and the resent
// request carries the new token.
Headers Api::nimboHeaders() const {
    Headers headers{{"User-Agent", kUserAgent}};
    if (storedCookie_) headers.emplace_back("Cookie", *storedCookie_);
    if (const auto token = environment_->nimboApiToken()) headers.emplace_back("Authorization", "Bearer " + *token);
    return headers;
}

std::size_t Api::directoryReplyCap(std::optional<std::int64_t> domainUsers) {
    // The count is limited before the multiplication, so the product can neither overflow nor pass
    // the ceiling. An unknown or negative count becomes 0.
    const auto users = static_cast<std::size_t>(std::clamp<std::int64_t>(
        domainUsers.value_or(0), 0, static_cast<std::int64_t>(kDirectoryReplyBytesCeiling / kDirectoryReplyBytesPerUser)));
    // The lower bound applies to small domains: with 0 users the product is 0 and the cap is
    // kMaxDirectoryReplyBytes.
    return std::clamp(users * kDirectoryReplyBytesPerUser, kMaxDirectoryReplyBytes, kDirectoryReplyBytesCeiling);
}

RequestLimits Api::limitsFor(const HttpRequest& request) const {
    // Tested first, so a request marked as both a recording and a directory gets the recording's
    // limits.
    if (request.carriesRecording) return {deadline_ * kRecordingDeadlineFactor, kMaxRecordingReplyBytes};
    if (request.carriesDirectory) {
        // A configured deadline longer than the directory's own is kept; a shorter one is raised
        // to it.
        return {std::max(deadline_, kDirectoryDeadline), directoryReplyCap(environment_->domainUsers())};
    }
    return {deadline_, kMaxReplyBytes};
}

// The request is held by reference across the suspension, so the caller must keep it alive until
// the exchange is done; both senders hold it in their own frame.
QCoro::Task<Api::Exchanged> Api::exchange(std::string baseUrl, const HttpRequest& request, Headers headers) {
    std::string url = baseUrl + request.target();
    if (!request.contentType.empty()) headers.emplace_back("content-type", request.contentType);
    HttpLoggingInterceptorProtected().onRequest(request.method, url, request.body);
    // In strict mode a malformed address gives an invalid QUrl instead of being silently
    // corrected.
    auto sending = transport_.send(QUrl(QString::fromStdString(url), QUrl::StrictMode), request.method,
                                   std::move(headers), request.body, limitsFor(request));
    HttpReply reply = co_await sending;
    // The full address travels with the reply because logReply needs it afterwards.
    co_return Exchanged{std::move(reply), std::move(url)};
}

void Api::logReply(const Exchanged& exchanged, const HttpRequest& request) {
    HttpLoggingInterceptorProtected().onResponse(exchanged.reply, request.method, exchanged.url, request.replyBodyUnlogged);
}

// Sends one request to the nimbo service and returns the reply if its status is 200;
// nimboStatusStep turns other statuses into exceptions.
QCoro::Task<HttpReply> Api::sendNimbo(HttpRequest request) {
    auto exchanging = exchange(environment_->nimboApiBaseUrl(), request, nimboHeaders());
    Exchanged exchanged = co_await exchanging;
    if (exchanged.reply.status == 401) {
        // One renewal and one resend with the new token; a second 401 stands.
        // The 401 that is answered by a renewal is not logged.
        ApiLog::info("nimboapi 401 returned, trying to refresh token");
        auto renewing = tokenRefreshInit();
        // False means that a renewal is already running, that there is no refresh token, or that
        // the renewal failed; the first 401 then stands. This also stops recursion: when the
        // renewal request itself gets a 401, tokenRefreshing_ is set and no second renewal begins.
        if (co_await renewing) {
            auto resending = exchange(environment_->nimboApiBaseUrl(), request, nimboHeaders());
            exchanged = co_await resending;
        }
    }
    // Logged before the status is judged, because that step may throw and the reply would go
    // unrecorded.
    logReply(exchanged, request);
    nimboStatusStep(exchanged.reply);
    co_return std::move(exchanged.reply);
}

std::string Api::pellixBaseUrl() const {
    std::string base = environment_->pellixUrl();
    const auto first = base.find_first_not_of(" \t\r\n");
    const auto last = base.find_last_not_of(" \t\r\n");
    // Text made of white space alone becomes empty and is refused below.
    base = first == std::string::npos ? std::string() : base.substr(first, last - first + 1);
    // Lowered before the scheme test, so an address that begins with HTTPS in capitals passes it.
    base = platform::asciiLower(base);
    // The user's PBX password goes there: never over plain HTTP.
    if (base.empty()) throw std::invalid_argument("the domain settings name no service-bus address");
    if (!base.starts_with("https://")) throw std::invalid_argument("the service-bus address is not an https address");
    return base;
}

// This service has its own token, gets no stored cookie and has no renewal: a 401 is reported like
// any other status that is not 200.
QCoro::Task<HttpReply> Api::sendPellix(HttpRequest request) {
    Headers headers{{"User-Agent", kUserAgent}};
    if (const auto token = environment_->pellixToken()) headers.emplace_back("Authorization", "Bearer " + *token);
    auto exchanging = exchange(pellixBaseUrl(), request, std::move(headers));
    Exchanged exchanged = co_await exchanging;
    logReply(exchanged, request);
    if (exchanged.reply.status != 200) throw ApiReturnedPellixException(exchanged.reply.status);
    co_return std::move(exchanged.reply);
}

// Judges the reply of the nimbo service: 307 moves the endpoint and fails the call, 200 passes,
// and the rest becomes an exception.
void Api::nimboStatusStep(const HttpReply& reply) {
    if (reply.status == 307) {
        // The bare host; an IPv6 literal keeps its brackets, which the endpoint's address needs.
        const QUrl location(QString::fromStdString(reply.header("location")));
        const std::string host = location.host().toStdString();
        environment_->setEndpoint(host.find(':') == std::string::npos ? host : "[" + host + "]");
        // The call is not repeated here; the caller learns through this exception that the
        // endpoint has changed. The throw also leaves the cookie as it was.
        throw ApiRedirectException();
    }
    // Stored before the status check, so an error reply's cookie is kept too.
    storeCookie(reply);
    if (reply.status != 200) {
        std::rethrow_exception(ApiReturnedCodeWithDetailsException::fromReply(reply.bodyText(), reply.status));
    }
}

void Api::storeCookie(const HttpReply& reply) {
    const std::vector<std::string> cookies = reply.headerValues("set-cookie");
    // A reply that sets no cookie leaves the stored one in place, and so does an oversized one
    // below.
    if (cookies.empty()) return;
    std::string cookie = joined(cookies, ",");
    // It goes back with every request: a huge one would make every request huge.
    if (cookie.size() > kMaxCookieBytes) {
        ApiLog::warning("nimboapi cookie of " + std::to_string(cookie.size()) + " bytes dropped, more than " +
                        std::to_string(kMaxCookieBytes) + " bytes are not kept");
        return;
    }
    storedCookie_ = std::move(cookie);
}

// The per-user calls use this inside their builders, so a missing id fails the call within
// executor, before anything is sent.
std::int64_t Api::requireUserId() const {
    if (!userId_) throw std::logic_error("no user has signed in yet");
    return *userId_;
}

// For calls whose reply carries nothing of interest: an absent body reads as a default Json value
// instead of an error.
QCoro::Task<> Api::untyped(std::string name, std::function<HttpRequest()> build) {
    // The PBX has done the work when it answers 200, whatever the body.
    auto running = executor<Json>(std::move(name), std::move(build),
                                  [](const std::optional<Json>& body) { return body.value_or(Json()); });
    co_await running;
}

QCoro::Task<AuthData> Api::auth(std::string domain, std::string username, std::string password, std::string fingerprint,
                                std::optional<std::string> captcha, bool firstEntry) {
    auto self = shared_from_this();
    AuthPost_RequestBody body{.username = std::move(username),
                              .password = std::move(password),
                              .domain = std::move(domain),
                              .captcha = std::move(captcha),
                              .fingerprint = std::move(fingerprint)};
    // The builder captures its own copy of the body, so it does not depend on this frame's
    // variables.
    auto running = executor<AuthData>(
        std::string("auth firstEntry ") + (firstEntry ? "true" : "false"), [body] { return NimboApi::auth(body); },
        recordReader<AuthData>("AuthData"));
    AuthData data = co_await running;
    // A user id the path could not carry is no user id.
    if (!data.userId || !(std::abs(*data.userId) < 9e15)) throw std::runtime_error("the sign-in reply has no user_id");
    userId_ = static_cast<std::int64_t>(*data.userId);
    co_return data;
}

// Returns the record as read; unlike auth it does not set userId_.
QCoro::Task<AuthData> Api::checkAuth() {
    return executor<AuthData>("checkAuth firstEntry", &NimboApi::checkAuth, recordReader<AuthData>("AuthData"));
}

QCoro::Task<> Api::logout() { return untyped("logout", &NimboApi::logout); }

QCoro::Task<DomainSettings> Api::domainSettings() {
    return executor<DomainSettings>("domain settings", &NimboApi::getDomainSettings,
                                    recordReader<DomainSettings>("DomainSettings"));
}

QCoro::Task<std::vector<AddressGroup>> Api::domainContacts() {
    return executor<std::vector<AddressGroup>>("domain contacts", &NimboApi::getDomainContacts,
                                               listReader<AddressGroup>("AddressGroup"));
}

QCoro::Task<std::vector<AddressGroup>> Api::personalContacts() {
    return executor<std::vector<AddressGroup>>(
        "personal contacts", [this] { return NimboApi::getUserContacts(requireUserId()); },
        listReader<AddressGroup>("AddressGroup"));
}

QCoro::Task<std::vector<ContactUsersGroup>> Api::domainUserContacts() {
    return executor<std::vector<ContactUsersGroup>>(
        "domain user contacts", [this] { return NimboApi::getDomainContactsUsers(environment_->domainName()); },
        listReader<ContactUsersGroup>("ContactUsersGroup"));
}

QCoro::Task<CallHistoryResultSet> Api::userHistory(std::string dateEnd, std::string dateStart,
                                                   UserIdCallHistoryGetDirection direction, std::int64_t offset,
                                                   std::int64_t pageSize, std::optional<std::string> search) {
    return executor<CallHistoryResultSet>(
        "user history",
        [this, dateEnd, dateStart, direction, offset, pageSize, search] {
            // The start date goes first here, while this method takes the end date first. Both are
            // strings, so the compiler would not notice a swap.
            return NimboApi::getUserCallHistory(requireUserId(), direction, dateStart, dateEnd, search, offset,
                                                pageSize);
        },
        recordReader<CallHistoryResultSet>("CallHistoryResultSet"));
}

QCoro::Task<FileData> Api::getRecordData(std::string callId) {
    return executor<FileData>(
        "getRecordData",
        [this, callId] {
            // The JSON format is asked for because the reply is read as a FileData record.
            return NimboApi::downloadUserCallRecord(requireUserId(), callId,
                                                    UserIdCallHistoryCallIdRecordGetFormat::json);
        },
        recordReader<FileData>("FileData"));
}

QCoro::Task<User> Api::userSettings() {
    return executor<User>(
        "user settings", [this] { return NimboApi::getUserSettings(requireUserId()); }, recordReader<User>("User"));
}

QCoro::Task<Json> Api::getUrl() {
    // The log name is the same as that of pellixAuth, so the two calls cannot be told apart in the
    // log by name.
    return executor<Json>(
        "pellix auth", [] { return NimboApi::getDomainToolsIframeUrl(DomainToolsIframeUrlGetTool::userWebCab); },
        [](const std::optional<Json>& body) {
            // A missing body, an array or a bare value is refused, so the caller can look up keys
            // in the result.
            if (!body || !body->is_object()) {
                throw ReplyShapeError("the reply to the personal-account address is not a JSON object");
            }
            return *body;
        });
}

QCoro::Task<Errors> Api::s112Redirect(PushS112RedirectCommandRequest request) {
    return executor<Errors>(
        "s112 redirect", [request] { return NimboApi::pushS112RedirectCommand(request); },
        recordReader<Errors>("Errors"));
}

QCoro::Task<std::vector<Calltheme>> Api::callThemeList(std::int64_t groupId) {
    return executor<std::vector<Calltheme>>(
        "group call themes list", [groupId] { return NimboApi::getGroupCallthemes(groupId); },
        listReader<Calltheme>("Calltheme"));
}

QCoro::Task<Calltheme> Api::callThemeNew(std::int64_t groupId, Calltheme calltheme) {
    return executor<Calltheme>(
        "group call theme new", [groupId, calltheme] { return NimboApi::addGroupCalltheme(groupId, calltheme); },
        recordReader<Calltheme>("Calltheme"));
}

QCoro::Task<> Api::callThemeDelete(std::int64_t groupId, std::int64_t id) {
    // The reply's content is dropped; finishing without an exception is the sign of success.
    return untyped("group call theme delete", [groupId, id] { return NimboApi::deleteGroupCalltheme(groupId, id); });
}

QCoro::Task<> Api::callThemeSave(std::int64_t groupId, std::int64_t id, ConnectionIdRequest request) {
    return untyped("group call theme save",
                   [groupId, id, request] { return NimboApi::saveCallthemeForCall(groupId, id, request); });
}

QCoro::Task<SuccessfulAuthResponse> Api::pellixAuth(AuthRequest request) {
    // Although it goes to the other service, this call waits at the same token gate as the rest.
    return executor<SuccessfulAuthResponse>(
        "pellix auth", [request] { return PellixApi::auth(request); },
        recordReader<SuccessfulAuthResponse>("SuccessfulAuthResponse"), Service::pellix);
}

// Runs one renewal at a time and returns true when it succeeded. A failure is logged and returned
// as false, never thrown, so the timer and sendNimbo need no handler of their own.
QCoro::Task<bool> Api::tokenRefreshInit() {
    auto self = shared_from_this();
    ApiLog::info("nimboapi token refreshInit");
    // Without a session there is nothing to renew: a 401 to a sign-in attempt
    // goes straight on and leaves the gate open.
    if (tokenRefreshing_ || !environment_->refreshToken()) co_return false;
    ApiLog::info("nimboapi token refreshInit token is NOT refreshing");
    // The flag and the pending gate must be in place before refreshToken is called: a QCoro task
    // starts running at once, and new calls have to find the closed gate.
    tokenRefreshing_ = true;
    // Remembered to tell, after the wait, whether sessionChanged has run in between.
    const std::uint64_t session = session_;
    auto pending = std::make_shared<platform::Completion<bool>>();
    tokenOk_ = pending;
    // The task is not kept; the coroutine runs on by itself, and its shared pointer keeps the gate
    // alive until it is settled.
    settleGate(refreshToken(), pending);
    ApiLog::info("nimboapi token refreshInit refreshToken result is Instance of 'Future<bool>'");

    bool renewed = false;
    std::exception_ptr failure;
    try {
        renewed = co_await *pending;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        ApiLog::info("nimboapi token refreshInit refreshToken error... " + platform::describeException(failure));
        // The failed gate would throw the old error at every later call. One settled to false
        // makes the next call start a new renewal instead.
        if (session == session_) tokenOk_ = settledGate(false);
    }
    ApiLog::info("nimboapi token refreshInit finally settings tokenRefreshing to false");
    // After a session change the flag belongs to the new session, where another renewal may
    // already be running.
    if (session == session_) tokenRefreshing_ = false;
    co_return renewed;
}

QCoro::Task<bool> Api::refreshToken() {
    auto self = shared_from_this();
    const std::uint64_t session = session_;
    // The name must stay exactly this: executor skips the gate for it. Under another name the
    // renewal would wait for a gate that it alone can settle.
    auto running = executor<AuthData>(
        "refreshToken",
        [this] {
            return NimboApi::refreshToken(RefreshTokenRequest{.refreshToken = environment_->refreshToken(),
                                                              .fingerprint = environment_->fingerprint()});
        },
        recordReader<AuthData>("AuthData"));
    const AuthData renewed = co_await running;
    // Tokens of a session that has ended meanwhile are dropped.
    if (session != session_) co_return true;
    // The tokens are stored before this coroutine returns and the gate opens, so the calls
    // released by it send the new one.
    environment_->storeRenewedTokens(renewed.token, renewed.refreshToken);
    scheduleTokenRefresh(renewed.token, kMinimumRenewalSpacing);
    co_return true;
}

void Api::scheduleTokenRefresh(const std::string& accessToken) {
    // No minimum wait here: a token that is about to expire or has expired is renewed as soon as
    // the timer can fire.
    scheduleTokenRefresh(accessToken, platform::Duration::zero());
}

void Api::scheduleTokenRefresh(const std::string& accessToken, platform::Duration minimumDelay) {
    const platform::WallClock::time_point expiry = jwtExpiry(accessToken);
    const platform::WallClock::time_point now = platform::scheduler().now();
    ApiLog::info("nimboapi exp date is " + localDateTime(expiry));
    ApiLog::info("nimboapi token datetime now is " + localDateTime(now));
    ApiLog::info("nimboapi token refresh after " + durationText(expiry - now));
    // At most one renewal is scheduled; a new token replaces the earlier timer.
    tokenRefreshTimer_.cancel();
    // A QTimer holds at most an int of milliseconds.
    constexpr platform::Duration longest{std::numeric_limits<int>::max()};
    const auto left = std::chrono::duration_cast<platform::Duration>(expiry - now - kRenewBeforeExpiry);
    // A token with 120 s left gives 110 s. One with 8 s left gives -2 s, which is raised to 0, or
    // to 5 s when the token came from a renewal.
    const platform::Duration delay = std::clamp(left, minimumDelay, longest);
    // A weak pointer, so that a pending timer does not keep the Api alive; if the Api is gone when
    // it fires, nothing happens.
    std::weak_ptr<Api> weak = weak_from_this();
    tokenRefreshTimer_ = platform::scheduler().singleShot(delay, [weak] {
        if (auto api = weak.lock()) api->startRenewal();
    });
}

// Starts a renewal without waiting for it: the coroutine begins at once, keeps the Api alive
// itself and goes on after the task object is dropped.
void Api::startRenewal() { auto renewal = tokenRefreshInit(); }

// To be called when a session begins or ends. The new number makes a renewal still under way drop
// its tokens and leave the flag and the gate alone.
void Api::sessionChanged(bool signedIn) {
    ++session_;
    if (!signedIn) ApiLog::debug("nimboapi token timer cancel");
    tokenRefreshTimer_.cancel();
    tokenRefreshing_ = false;
    // New calls pass at once. Those still waiting at the old gate are released by the renewal that
    // owns it.
    tokenOk_ = settledGate(true);
}

}  // namespace nimbo
