#include "nimbo_api/client/nimbo_api.h"

#include <utility>

#include "nimbo_api/client/uri_encoding.h"

namespace nimbo {

namespace {

HttpRequest request(std::string method, std::string path) {
    return HttpRequest{std::move(method), std::move(path), {}, {}, {}, false};
}

HttpRequest directoryRequest(std::string path) {
    HttpRequest out = request("GET", std::move(path));
    out.carriesDirectory = true;
    out.replyBodyUnlogged = true;
    return out;
}

std::string segment(std::int64_t number) { return std::to_string(number); }

std::string userPath(std::int64_t userId, const std::string& rest) { return "/user/" + segment(userId) + rest; }

std::string callthemesPath(std::int64_t groupId) { return "/domain/groups/" + segment(groupId) + "/callthemes"; }

template <class E>
void addEnum(HttpRequest& request, const char* key, E value) {
    if (const auto wire = enumTableOf(value).toWire(value)) request.query.emplace_back(key, std::string(*wire));
}

std::string textOf(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

}  // namespace

HttpRequest withFormBody(HttpRequest out, const Json& record) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [key, value] : record.items()) {
        if (!value.is_null()) pairs.emplace_back(key, textOf(value));
    }
    out.body = encodeQuery(pairs);
    out.contentType = "application/x-www-form-urlencoded; charset=utf-8";
    return out;
}

HttpRequest withJsonBody(HttpRequest out, const Json& record) {
    out.body = record.dump(-1, ' ', false, Json::error_handler_t::replace);
    out.contentType = "application/json; charset=utf-8";
    return out;
}

HttpRequest NimboApi::auth(const AuthPost_RequestBody& body) {
    return withFormBody(request("POST", "/auth"), body.toJson());
}

HttpRequest NimboApi::checkAuth() { return request("GET", "/auth"); }

HttpRequest NimboApi::logout() { return request("DELETE", "/auth"); }

HttpRequest NimboApi::refreshToken(const RefreshTokenRequest& body) {
    return withFormBody(request("POST", "/auth/refresh_token"), body.toJson());
}

HttpRequest NimboApi::getDomainSettings() { return request("GET", "/domain/settings"); }

HttpRequest NimboApi::getDomainContacts() { return directoryRequest("/domain/contacts"); }

HttpRequest NimboApi::getDomainContactsUsers(const std::string& domain) {
    HttpRequest out = directoryRequest("/domain/contacts/users");
    if (!domain.empty()) out.query.emplace_back("domain", domain);
    return out;
}

HttpRequest NimboApi::getUserContacts(std::int64_t userId) { return directoryRequest(userPath(userId, "/contacts")); }

HttpRequest NimboApi::getUserCallHistory(std::int64_t userId, UserIdCallHistoryGetDirection direction,
                                         const std::string& dateStart, const std::string& dateEnd,
                                         const std::optional<std::string>& search, std::int64_t offset,
                                         std::int64_t pageSize) {
    HttpRequest out = request("GET", userPath(userId, "/call_history"));
    addEnum(out, "direction", direction);
    if (!dateStart.empty()) out.query.emplace_back("dateStart", dateStart);
    if (!dateEnd.empty()) out.query.emplace_back("dateEnd", dateEnd);
    if (search) out.query.emplace_back("search", *search);
    out.query.emplace_back("offset", std::to_string(offset));
    out.query.emplace_back("pageSize", std::to_string(pageSize));
    out.replyBodyUnlogged = true;
    return out;
}

HttpRequest NimboApi::downloadUserCallRecord(std::int64_t userId, const std::string& callId,
                                             UserIdCallHistoryCallIdRecordGetFormat format) {
    HttpRequest out = request("GET", userPath(userId, "/call_history/" + encodePathSegment(callId) + "/record"));
    addEnum(out, "format", format);
    out.carriesRecording = true;
    out.replyBodyUnlogged = true;
    return out;
}

HttpRequest NimboApi::getUserSettings(std::int64_t userId) { return request("GET", userPath(userId, "/settings")); }

HttpRequest NimboApi::getDomainToolsIframeUrl(DomainToolsIframeUrlGetTool tool) {
    HttpRequest out = request("GET", "/domain/tools/iframe_url");
    addEnum(out, "tool", tool);
    // The address may carry a one-time sign-in for the page.
    out.replyBodyUnlogged = true;
    return out;
}

HttpRequest NimboApi::pushS112RedirectCommand(const PushS112RedirectCommandRequest& body) {
    return withJsonBody(request("POST", "/rmo/s112/redirect_command"), body.toJson());
}

HttpRequest NimboApi::getGroupCallthemes(std::int64_t groupId) { return request("GET", callthemesPath(groupId)); }

HttpRequest NimboApi::addGroupCalltheme(std::int64_t groupId, const Calltheme& body) {
    return withJsonBody(request("POST", callthemesPath(groupId)), body.toJson());
}

HttpRequest NimboApi::deleteGroupCalltheme(std::int64_t groupId, std::int64_t id) {
    return request("DELETE", callthemesPath(groupId) + "/" + segment(id));
}

HttpRequest NimboApi::saveCallthemeForCall(std::int64_t groupId, std::int64_t id, const ConnectionIdRequest& body) {
    return withJsonBody(request("POST", callthemesPath(groupId) + "/" + segment(id) + "/call"), body.toJson());
}

}  // namespace nimbo
