/*
 * Fills a Domain from a session and writes it as JSON and as text, with the same three fields in
 * each.
 */
#include "app/models/domain.h"

#include "app/models/authorization_data.h"
#include "app/models/json_fields.h"
#include "app/models/record_text.h"

namespace corvala {

// The result holds its own copy of the name, so it may outlive the session.
Domain Domain::fromSession(const AuthorizationData& session) {
    return {.domainName = session.domainName,
            .domainAccountId = session.domainAccountId,
            .domainId = session.domainId};
}

Json Domain::toJson() const {
    return Json{{"domainName", domainName}, {"domainAccountId", domainAccountId}, {"domainId", domainId}};
}

std::string Domain::toString() const {
    return RecordText("Domain")
        .field("domainName", domainName)
        .field("domainAccountId", domainAccountId)
        .field("domainId", domainId)
        .str();
}

}  // namespace corvala
