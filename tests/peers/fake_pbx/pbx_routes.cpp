/*
 * Answers requests from one static route table. handle() takes the mutex, finds the first route
 * whose pattern and method fit, checks the access token as the route demands, and passes the
 * handler a Call with the request, decoded query, path parameters and any grant. Handlers
 * therefore run with the lock held, check their input step by step and return at the first error.
 * They share the domain, tokens, history, call themes and captcha state, which the public setters
 * change under the same lock.
 */
#include "pbx_routes.h"

#include <openssl/rand.h>

#include <charconv>
#include <set>
#include <stdexcept>

#include "base64.h"
#include "captcha_image.h"

namespace peers::fake_pbx {

using nlohmann::ordered_json;

namespace {

// The body of a success with nothing to report. It is made with object() because a
// default-constructed value would be sent as null.
const ordered_json kNoErrors = ordered_json::object();

// Starts at 1 to skip the leading slash. A trailing slash yields a last empty segment: "/lk_new/"
// becomes "lk_new" and "", so "/lk_new" without the slash does not match that route.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> segments;
    size_t start = 1;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        segments.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return segments;
}

// Matches "/user/{}/settings" against a path, collecting the {} segments.
bool matchPath(const char* pattern, const std::string& path, std::vector<std::string>& parameters) {
    const std::vector<std::string> want = splitPath(pattern);
    const std::vector<std::string> have = splitPath(path);
    if (want.size() != have.size()) return false;
    // Collected aside so that the caller's list stays untouched when a later segment does not
    // match.
    std::vector<std::string> found;
    for (size_t i = 0; i < want.size(); ++i) {
        // An empty segment cannot fill a placeholder: "/webapi/user//contacts" falls through to
        // the comparison with "{}" and fails.
        if (want[i] == "{}" && !have[i].empty()) {
            found.push_back(have[i]);
        } else if (want[i] != have[i]) {
            return false;
        }
    }
    parameters = std::move(found);
    return true;
}

// Accepts a number only when it is the whole text: "12" and "-3" pass, while "", "12a", "+5", " 5"
// and values beyond int give none. Range checks are left to the callers.
std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Compares only the beginning, so a header with parameters such as "application/json;
// charset=utf-8" passes. The comparison is case-sensitive.
bool hasContentType(const Request& request, std::string_view type) {
    return request.header("Content-Type").starts_with(type);
}

// Nests the message under the field and the kind of error, as in username, required, "Enter the
// user name". notFound() puts its message directly under the item.
Reply fieldError(int status, const std::string& field, const std::string& kind, const std::string& message) {
    return Reply::errors(status, {{field, {{kind, message}}}});
}

Reply notFound(const std::string& item, const std::string& message) {
    return Reply::errors(404, {{item, message}});
}

// The JSON object of a request body; none when the body is no JSON object.
std::optional<ordered_json> jsonBody(const Request& request) {
    if (!hasContentType(request, "application/json")) return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which is no object
    // either, so one test covers broken JSON as well as arrays and plain values.
    ordered_json body = ordered_json::parse(request.body, nullptr, false);
    if (!body.is_object()) return std::nullopt;
    return body;
}

Reply badJsonBody() {
    return Reply::errors(400, {{"body", "Expected a JSON object with content type application/json"}});
}

Reply badFormBody() {
    return Reply::errors(400, {{"body", "Expected an application/x-www-form-urlencoded body"}});
}

// A missing key and a value of another type both give "", so callers need only test for empty; a
// numeric "name" is reported as a missing one.
std::string text(const ordered_json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Any other scheme gives "", which handle() treats like a request without a token. The 7 is the
// length of "Bearer " with its space.
std::string bearerToken(const Request& request) {
    const std::string authorization = request.header("Authorization");
    return authorization.starts_with("Bearer ") ? authorization.substr(7) : std::string();
}

// Each random byte yields one digit, for example 217 gives 7, so the buffer limits the count to
// 16. Throws rather than return predictable digits.
std::string randomDigits(int count) {
    std::string digits;
    unsigned char random[16];
    if (count > 16 || RAND_bytes(random, count) != 1) throw std::runtime_error("no random bytes");
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random[i] % 10);
    return digits;
}

// The account page's part of the go-between for tests: what the program
// posts into the page goes back to the fake, and what a test handed in is
// posted to the program once the program's bridge is there.
std::string relayScript() {
    // The page takes messages only once postToCorvala exists, because taking them empties the
    // queue. The next round is scheduled in the finally block, 200 ms after the current one ends,
    // so a failed fetch does not stop the polling and rounds do not overlap.
    return R"(<script>
const relay = '/_control/page/';
window.addEventListener('message', (event) => {
  fetch(relay + 'reported', {method: 'POST', headers: {'Content-Type': 'application/json'},
                             body: JSON.stringify(event.data)});
});
async function passHandedIn() {
  try {
    if (typeof window.postToCorvala === 'function') {
      const messages = await (await fetch(relay + 'handed-in', {method: 'POST'})).json();
      for (const message of messages) window.postToCorvala(JSON.stringify(message));
    }
  } finally {
    setTimeout(passHandedIn, 200);
  }
}
passHandedIn();
</script>)";
}

}  // namespace

// History and themes read domain_, since the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so domain_ has to be declared before both.
PbxRoutes::PbxRoutes(DemoDomain domain, std::chrono::system_clock::time_point start,
                     std::optional<int> historyEntries)
    : domain_(std::move(domain)),
      history_(domain_.callHistory(), start, historyEntries),
      themes_(domain_.callThemes()) {}

// Built once on first use. An open route ignores tokens, optionalBearer checks one only if it was
// sent, and bearer requires one, so only handlers of bearer routes may use call.grant untested.
// Each {} becomes a path parameter, counted from 0 in the order of the pattern, and handlers read
// them by that position.
const std::vector<PbxRoutes::Route>& PbxRoutes::routes() {
    static const std::vector<Route> table{
        {"POST", "/webapi/auth", Access::open, &PbxRoutes::signIn},
        {"GET", "/webapi/auth", Access::optionalBearer, &PbxRoutes::checkAuth},
        {"DELETE", "/webapi/auth", Access::bearer, &PbxRoutes::signOut},
        {"POST", "/webapi/auth/refresh_token", Access::open, &PbxRoutes::refreshToken},
        {"GET", "/webapi/domain/settings", Access::bearer, &PbxRoutes::domainSettings},
        {"GET", "/webapi/domain/contacts", Access::bearer, &PbxRoutes::domainContacts},
        {"GET", "/webapi/domain/contacts/users", Access::bearer, &PbxRoutes::domainUserContacts},
        {"GET", "/webapi/user/{}/contacts", Access::bearer, &PbxRoutes::personalContacts},
        {"GET", "/webapi/user/{}/call_history", Access::bearer, &PbxRoutes::callHistory},
        {"GET", "/webapi/user/{}/call_history/{}/record", Access::bearer, &PbxRoutes::callRecord},
        {"GET", "/webapi/user/{}/settings", Access::bearer, &PbxRoutes::userSettings},
        {"GET", "/webapi/domain/tools/iframe_url", Access::bearer, &PbxRoutes::toolUrl},
        {"POST", "/webapi/rmo/s112/redirect_command", Access::bearer, &PbxRoutes::operatorCardCommand},
        {"GET", "/webapi/domain/groups/{}/callthemes", Access::bearer, &PbxRoutes::listCallThemes},
        {"POST", "/webapi/domain/groups/{}/callthemes", Access::bearer, &PbxRoutes::addCallTheme},
        {"DELETE", "/webapi/domain/groups/{}/callthemes/{}", Access::bearer, &PbxRoutes::deleteCallTheme},
        {"POST", "/webapi/domain/groups/{}/callthemes/{}/call", Access::bearer, &PbxRoutes::attachCallTheme},
        {"POST", "/pellix/auth/token", Access::open, &PbxRoutes::serviceBusSignIn},
        {"GET", "/lk_new/", Access::open, &PbxRoutes::webPage},
        {"GET", "/s112/card", Access::open, &PbxRoutes::webPage},
    };
    return table;
}

// The lock is held until the reply is made, so requests are handled one at a time and a handler
// sees no half-made change.
Reply PbxRoutes::handle(const Request& request) {
    std::lock_guard lock(mutex_);
    // Tells a wrong method from an unknown path: PUT on "/webapi/auth" fits the path of three rows
    // but no method and ends as 405, while a path that fits no row gives 404.
    bool pathKnown = false;
    for (const Route& route : routes()) {
        std::vector<std::string> parameters;
        if (!matchPath(route.pattern, request.path, parameters)) continue;
        pathKnown = true;
        if (request.method != route.method) continue;

        Call call{request, parseUrlEncoded(request.query), std::move(parameters), std::nullopt};
        const std::string bearer = bearerToken(request);
        // On an optionalBearer route a token that was sent but fails the check is refused with
        // 401; only a request without one goes on as anonymous.
        if (route.access != Access::open && (route.access == Access::bearer || !bearer.empty())) {
            call.grant = tokens_.check(bearer);
            if (!call.grant) {
                Reply refused = fieldError(401, "token", "invalid", "The access token is missing, expired or revoked");
                refused.headers.emplace_back("WWW-Authenticate", "Bearer error=\"invalid_token\"");
                return refused;
            }
        }
        return (this->*route.handler)(call);
    }
    if (pathKnown) return Reply::errors(405, {{"method", request.method + " is not allowed here"}});
    return notFound("path", "No such operation");
}

// Uses the lock of handle(), so the lifetime does not change in the middle of a request.
void PbxRoutes::setTokenLifetime(std::chrono::seconds lifetime) {
    std::lock_guard lock(mutex_);
    tokens_.setLifetime(lifetime);
}

void PbxRoutes::expireTokens() {
    std::lock_guard lock(mutex_);
    tokens_.expireAll();
}

void PbxRoutes::setCaptchaRequired(bool required) {
    std::lock_guard lock(mutex_);
    captchaRequired_ = required;
    // An empty answer would equal a sign-in that sends no captcha at all, so one has to exist
    // before it is asked for. An earlier answer is kept, and the picture returned here is dropped.
    if (required && captchaAnswer_.empty()) newCaptcha();
}

// "at" is in Unix seconds and defaults to now. A missing "kind" or a value of the wrong type
// throws to the caller before the history is changed.
ordered_json PbxRoutes::addHistoryEntry(const ordered_json& request) {
    const auto now = std::chrono::system_clock::now();
    const auto at = request.contains("at") ? std::chrono::system_clock::time_point(
                                                 std::chrono::seconds(request.at("at").get<long long>()))
                                           : now;
    std::lock_guard lock(mutex_);
    return history_.add(request.at("kind").get<size_t>(), at);
}

// One call becomes an entry for each end that is a domain user: outgoing for the caller, incoming
// for the called. A call from a user to an outside number therefore gives one outgoing entry with
// that number, and a call between two outside numbers gives an empty array.
ordered_json PbxRoutes::recordCall(const ordered_json& request) {
    const auto from = request.at("from").get<std::string>();
    const auto to = request.at("to").get<std::string>();
    CallHistoryBook::OwnCall call;
    call.answered = request.at("answered").get<bool>();
    call.seconds = request.value("seconds", 0);
    call.end = std::chrono::system_clock::now();
    call.ongoing = request.value("ongoing", false);
    auto made = ordered_json::array();
    std::lock_guard lock(mutex_);
    for (const auto& [self, other, outgoing] : {std::tuple{from, to, true}, std::tuple{to, from, false}}) {
        const std::optional<int> user = domain_.userOf(self);
        if (!user) continue;
        call.user = *user;
        call.outgoing = outgoing;
        call.number = other;
        // An answered call that is over first tries to finish an entry the user already has with
        // that number, and a new entry is added only if there was none. Unanswered and ongoing
        // calls go straight to addOwnCall().
        const auto ended = call.answered && !call.ongoing ? history_.endOwnCall(*user, other, call.seconds)
                                                           : std::nullopt;
        made.push_back(ended ? *ended : history_.addOwnCall(call));
    }
    return made;
}

void PbxRoutes::dropAddedHistory() {
    std::lock_guard lock(mutex_);
    history_.dropAdded();
}

void PbxRoutes::setHistoryUtcOffset(std::chrono::minutes offset) {
    std::lock_guard lock(mutex_);
    history_.setUtcOffset(offset);
}

// Flag and answer are read under one lock, so they belong to the same moment. With the answer a
// test can sign in without reading the picture.
ordered_json PbxRoutes::captcha() {
    std::lock_guard lock(mutex_);
    return {{"required", captchaRequired_}, {"answer", captchaAnswer_}};
}

// Replaces the stored answer, so only the latest picture can be solved. The caller must hold the
// lock.
std::string PbxRoutes::newCaptcha() {
    captchaAnswer_ = randomDigits(5);
    return "data:image/png;base64," + base64(captchaPng(captchaAnswer_));
}

// Shared by sign-in, token refresh and the check of a signed-in user, so all three answer in the
// same form. The tokens are laid over the user's data and replace fields of the same name.
ordered_json PbxRoutes::authReply(const TokenStore::Grant& grant) const {
    ordered_json reply = domain_.authData(grant.userId);
    reply["token"] = grant.accessToken;
    reply["refresh_token"] = grant.refreshToken;
    return reply;
}

// A path segment that is no number parses to none, which equals no user id, and so is refused with
// 403 too. Needs a grant and a first path parameter, so it suits only bearer routes with a {} for
// the user.
std::optional<Reply> PbxRoutes::refuseOtherUser(const Call& call) const {
    if (parseInt(call.parameters.at(0)) == call.grant->userId) return std::nullopt;
    return Reply::errors(403, {{"user", "Access to another user's data is denied"}});
}

// The captcha state belongs to the whole fake, not to one user. After a wrong password even the
// right one is refused until the digits come with it; a successful sign-in lifts the demand for
// everybody. Missing fields and a wrong domain are reported before that and leave the captcha as
// it was.
Reply PbxRoutes::signIn(Call& call) {
    if (!hasContentType(call.request, "application/x-www-form-urlencoded")) return badFormBody();
    const Pairs form = parseUrlEncoded(call.request.body);
    const std::string userName = findValue(form, "username").value_or("");
    const std::string password = findValue(form, "password").value_or("");
    if (userName.empty()) return fieldError(400, "username", "required", "Enter the user name");
    if (password.empty()) return fieldError(400, "password", "required", "Enter the password");
    if (findValue(form, "domain").value_or("") != domain_.domainName()) {
        return fieldError(400, "domain", "notFound", "No such domain");
    }
    // Once a wrong password was given, nothing is checked before the captcha.
    if (captchaRequired_ && findValue(form, "captcha").value_or("") != captchaAnswer_) {
        // A wrong answer also brings a new picture, so each picture allows one attempt.
        return Reply::errors(
            400, {{"captcha", {{"invalid", "Enter the digits from the picture"}}}, {"captcha_image", newCaptcha()}});
    }
    const std::optional<int> userId = domain_.signIn(userName, password);
    if (!userId) {
        // Set before replying, so the picture sent with this error is the one the next attempt
        // must answer.
        captchaRequired_ = true;
        return Reply::errors(
            400, {{"password", {{"invalid", "Wrong user name or password"}}}, {"captcha_image", newCaptcha()}});
    }
    captchaRequired_ = false;
    Reply reply = Reply::json(authReply(tokens_.issue(*userId, domain_.claims(*userId))));
    // No handler here reads this cookie; requests are recognised by their bearer token alone.
    reply.headers.emplace_back("Set-Cookie", "PBXSESSION=" + randomHex(16) + "; Path=/; Secure; HttpOnly");
    return reply;
}

// With a valid token this repeats the sign-in data and the current tokens; without one it answers
// 200 with the same kind of fields left null, false or empty.
Reply PbxRoutes::checkAuth(Call& call) {
    if (call.grant) return Reply::json(authReply(*call.grant));
    ordered_json anonymous = {{"user_id", nullptr},   {"is_supervisor", false}, {"is_root", false},
                              {"user_type", nullptr}, {"read_only", false},     {"captcha_image", ""},
                              {"hash", ""},           {"node", "node-1"},       {"token", ""},
                              {"refresh_token", ""}};
    // Each anonymous check makes a new picture while a captcha is required, which voids the one
    // shown before.
    if (captchaRequired_) anonymous["captcha_image"] = newCaptcha();
    return Reply::json(anonymous);
}

Reply PbxRoutes::signOut(Call& call) {
    tokens_.revoke(call.grant->accessToken);
    return Reply::json(kNoErrors);
}

// The route is open because a client comes here when its access token may have expired already.
// The claims are read from the domain again for the new tokens rather than copied from the old
// ones.
Reply PbxRoutes::refreshToken(Call& call) {
    if (!hasContentType(call.request, "application/x-www-form-urlencoded")) return badFormBody();
    const std::optional<int> userId =
        tokens_.redeem(findValue(parseUrlEncoded(call.request.body), "refresh_token").value_or(""));
    if (!userId) return fieldError(401, "refresh_token", "invalid", "The refresh token is unknown or used up");
    return Reply::json(authReply(tokens_.issue(*userId, domain_.claims(*userId))));
}

Reply PbxRoutes::domainSettings(Call&) {
    return Reply::json(domain_.domainSettings());
}

Reply PbxRoutes::domainContacts(Call&) {
    return Reply::json(domain_.domainContacts());
}

// The domain must be named although there is only one: a missing or empty name is 400, a different
// one 403.
Reply PbxRoutes::domainUserContacts(Call& call) {
    const std::optional<std::string> domain = findValue(call.query, "domain");
    if (!domain || domain->empty()) return fieldError(400, "domain", "required", "Name the domain");
    if (*domain != domain_.domainName()) return fieldError(403, "domain", "invalid", "Not the user's domain");
    return Reply::json(domain_.contactUsers());
}

Reply PbxRoutes::personalContacts(Call& call) {
    if (auto refused = refuseOtherUser(call)) return *refused;
    return Reply::json(domain_.personalContacts(call.grant->userId));
}

// Turns the query into a filter and refuses the request at the first bad value. A parameter that
// is absent leaves the filter's own default in place, except direction, which becomes "0".
Reply PbxRoutes::callHistory(Call& call) {
    if (auto refused = refuseOtherUser(call)) return *refused;
    CallHistoryBook::Filter filter;
    filter.direction = findValue(call.query, "direction").value_or("0");
    // Exactly one character from 0 to 3 is accepted, so "", "4" and "01" are all refused.
    if (filter.direction.size() != 1 || filter.direction[0] < '0' || filter.direction[0] > '3') {
        return fieldError(400, "direction", "invalid", "Use 0, 1, 2 or 3");
    }
    // Each key is paired with a pointer to the filter field it fills, so both dates go through the
    // same parsing and the error names the right key.
    for (const auto& [key, day] : {std::pair{"dateStart", &filter.firstDay}, std::pair{"dateEnd", &filter.lastDay}}) {
        const std::optional<std::string> value = findValue(call.query, key);
        if (!value) continue;
        *day = CallHistoryBook::dayNumber(*value);
        if (!*day) return fieldError(400, key, "invalid", "Use day.month.year");
    }
    filter.search = findValue(call.query, "search").value_or("");
    filter.user = call.grant->userId;
    // The third value is the lowest one allowed: offset=0 is the first entry, while pageSize=0 is
    // refused. Both are capped at 1000000.
    for (const auto& [key, number, lowest] :
         {std::tuple{"offset", &filter.offset, 0}, std::tuple{"pageSize", &filter.pageSize, 1}}) {
        const std::optional<std::string> value = findValue(call.query, key);
        if (!value) continue;
        const std::optional<int> parsed = parseInt(*value);
        if (!parsed || *parsed < lowest || *parsed > 1000000) {
            return fieldError(400, key, "invalid", "Use a whole number");
        }
        *number = *parsed;
    }
    return Reply::json(history_.page(filter));
}

// The format is checked before the recording is looked up, so a bad format gives 400 even for an
// unknown call.
Reply PbxRoutes::callRecord(Call& call) {
    if (auto refused = refuseOtherUser(call)) return *refused;
    const std::string format = findValue(call.query, "format").value_or("");
    if (format != "json" && format != "binary") return fieldError(400, "format", "invalid", "Use json or binary");
    const std::string& recordId = call.parameters.at(1);
    const std::optional<std::string> audio = history_.recording(recordId);
    if (!audio) return notFound("callId", "No recording of that call");
    if (format == "binary") return Reply{200, {}, *audio, "audio/wav"};
    // JSON text cannot carry arbitrary bytes, so the audio goes in as base64; the binary format
    // sends the same bytes as they are.
    return Reply::json(
        {{"data", base64(*audio)}, {"mimeType", "audio/wav"}, {"filename", "record-" + recordId + ".wav"}});
}

Reply PbxRoutes::userSettings(Call& call) {
    if (auto refused = refuseOtherUser(call)) return *refused;
    return Reply::json(domain_.userSettings(call.grant->userId));
}

Reply PbxRoutes::toolUrl(Call& call) {
    static const std::set<std::string> tools{"call_me",       "universal_api",  "crm_cloud",        "aicall",
                                             "device_config", "num_management", "speech_analytics", "user_web_cab"};
    const std::string tool = findValue(call.query, "tool").value_or("");
    if (!tools.contains(tool)) return fieldError(400, "tool", "invalid", "No such tool");
    // The link names the listener the request came in on, so it leads back to an address the
    // client can reach. The tool stands behind the "#", which browsers do not send, so webPage()
    // sees only the path "/lk_new/".
    return Reply::json({{"url", "https://" + call.request.listener + "/lk_new/#/user?tool=" + tool}});
}

// Only checks the command and confirms it; no card is stored, and cardId is made up anew for each
// request.
Reply PbxRoutes::operatorCardCommand(Call& call) {
    const std::optional<ordered_json> body = jsonBody(call.request);
    if (!body) return badJsonBody();
    const std::string function = text(*body, "function");
    if (function != "OpenCard" && function != "CreateCard") {
        return fieldError(400, "function", "invalid", "Use OpenCard or CreateCard");
    }
    if (text(*body, "from").empty()) return fieldError(400, "from", "required", "Name the caller");
    // The check above has shown that "from" is a non-empty string, so at() cannot throw here.
    // "sessionId" is echoed in whatever type it came, or as null when absent.
    return Reply::json({{"response", 200},
                        {"message", function == "CreateCard" ? "Card created" : "Card opened"},
                        {"errors", nullptr},
                        {"data",
                         {{"cardId", randomDigits(6)},
                          {"from", body->at("from")},
                          {"sessionId", body->value("sessionId", ordered_json())}}}});
}

// A group id that is no number and one that names no group get the same 404.
Reply PbxRoutes::listCallThemes(Call& call) {
    const std::optional<int> groupId = parseInt(call.parameters.at(0));
    if (!groupId || !domain_.hasGroup(*groupId)) return notFound("groupId", "No such group");
    return Reply::json(themes_.list(*groupId));
}

// The group is checked before the body, so an unknown group gives 404 even when the body is bad
// too. A missing comment is stored as an empty text.
Reply PbxRoutes::addCallTheme(Call& call) {
    const std::optional<int> groupId = parseInt(call.parameters.at(0));
    if (!groupId || !domain_.hasGroup(*groupId)) return notFound("groupId", "No such group");
    const std::optional<ordered_json> body = jsonBody(call.request);
    if (!body) return badJsonBody();
    const std::string name = text(*body, "name");
    if (name.empty()) return fieldError(400, "name", "required", "Name the call theme");
    return Reply::json(themes_.add(*groupId, name, text(*body, "comment")));
}

Reply PbxRoutes::deleteCallTheme(Call& call) {
    const std::optional<int> groupId = parseInt(call.parameters.at(0));
    const std::optional<int> id = parseInt(call.parameters.at(1));
    // The order matters: the ids are dereferenced only after both have parsed, and remove() itself
    // reports whether there was something to delete.
    if (!groupId || !id || !themes_.remove(*groupId, *id)) return notFound("id", "No such call theme");
    return Reply::json(kNoErrors);
}

// Checks that the theme exists and that the body names a call, then confirms; the link between the
// two is not kept.
Reply PbxRoutes::attachCallTheme(Call& call) {
    const std::optional<int> groupId = parseInt(call.parameters.at(0));
    const std::optional<int> id = parseInt(call.parameters.at(1));
    if (!groupId || !id || !themes_.contains(*groupId, *id)) return notFound("id", "No such call theme");
    const std::optional<ordered_json> body = jsonBody(call.request);
    if (!body) return badJsonBody();
    if (text(*body, "connectionId").empty()) return fieldError(400, "connectionId", "required", "Name the call");
    return Reply::json(kNoErrors);
}

// Errors here carry an "error" code in the style of OAuth instead of the field errors of the other
// routes. This sign-in neither asks for the captcha nor changes its state, so a wrong password
// here does not affect signIn().
Reply PbxRoutes::serviceBusSignIn(Call& call) {
    const std::optional<ordered_json> body = jsonBody(call.request);
    if (!body) return Reply::json({{"error", "invalid_request"}}, 400);
    if (text(*body, "grantType") != "domain_credentials") {
        return Reply::json({{"error", "unsupported_grant_type"}}, 400);
    }
    const std::string userName = text(*body, "username");
    // A wrong domain, user name or password gives the same reply, so the client cannot tell which
    // one was wrong.
    if (text(*body, "domain") != domain_.domainName() || !domain_.signIn(userName, text(*body, "password"))) {
        return Reply::json({{"error", "invalid_grant"}, {"error_description", "Wrong user name, password or domain"}},
                           401);
    }
    return Reply::json(
        {{"access_token", tokens_.serviceBusToken({{"sub", userName}, {"domain", domain_.domainName()}})},
         {"token_type", "Bearer"},
         {"expires_in", tokens_.lifetime().count()}});
}

// Serves two routes and tells them apart by the path. The relay script is added only to the
// account page and only if the relay is on at the time of the request, so a page loaded earlier
// has to be loaded again to get it.
Reply PbxRoutes::webPage(Call& call) {
    const bool card = call.request.path == "/s112/card";
    const std::string title = card ? "Operator card" : "Personal account";
    return Reply{200,
                 {},
                 "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" +
                     title + "</h1><p>" + domain_.domainName() + "</p>" +
                     (!card && pageRelay_.enabled() ? relayScript() : std::string()) + "</body></html>",
                 "text/html; charset=utf-8"};
}

}  // namespace peers::fake_pbx
