#pragma once

// The requests of the PBX REST API, one builder per operation. The service
// knows nothing of addresses, headers or errors: Api adds those.

#include <cstdint>
#include <optional>
#include <string>

#include "nimbo_api/auth_records.h"
#include "nimbo_api/client/http_request.h"
#include "nimbo_api/enums.h"
#include "nimbo_api/operator_records.h"

namespace nimbo {

class NimboApi {
public:
    static HttpRequest auth(const AuthPost_RequestBody& body);
    static HttpRequest checkAuth();
    static HttpRequest logout();
    static HttpRequest refreshToken(const RefreshTokenRequest& body);
    static HttpRequest getDomainSettings();
    static HttpRequest getDomainContacts();
    static HttpRequest getDomainContactsUsers(const std::string& domain);
    static HttpRequest getUserContacts(std::int64_t userId);
    // The status filter of the endpoint is never given; search whenever given, also empty.
    static HttpRequest getUserCallHistory(std::int64_t userId, UserIdCallHistoryGetDirection direction,
                                          const std::string& dateStart, const std::string& dateEnd,
                                          const std::optional<std::string>& search, std::int64_t offset,
                                          std::int64_t pageSize);
    static HttpRequest downloadUserCallRecord(std::int64_t userId, const std::string& callId,
                                              UserIdCallHistoryCallIdRecordGetFormat format);
    static HttpRequest getUserSettings(std::int64_t userId);
    static HttpRequest getDomainToolsIframeUrl(DomainToolsIframeUrlGetTool tool);
    static HttpRequest pushS112RedirectCommand(const PushS112RedirectCommandRequest& body);
    static HttpRequest getGroupCallthemes(std::int64_t groupId);
    static HttpRequest addGroupCalltheme(std::int64_t groupId, const Calltheme& body);
    static HttpRequest deleteGroupCalltheme(std::int64_t groupId, std::int64_t id);
    static HttpRequest saveCallthemeForCall(std::int64_t groupId, std::int64_t id, const ConnectionIdRequest& body);
};

// Request bodies. A form body is the record's JSON without the keys that are
// none, every value as text; a JSON body is every key, none as null.
HttpRequest withFormBody(HttpRequest request, const Json& record);
HttpRequest withJsonBody(HttpRequest request, const Json& record);

}  // namespace nimbo
