/*
 * Derives the screens' user record from a session and writes it out as JSON or text. The session's
 * tokens and password are not copied, so neither form can contain them.
 */
#include "app/models/app_user.h"

#include "app/models/authorization_data.h"
#include "app/models/json_fields.h"
#include "app/models/record_text.h"

namespace corvala {

// anon has to be cleared here because its default is true. The other fields are copies, so a later
// change to the session does not reach a user made earlier.
AppUser AppUser::fromSession(const AuthorizationData& session) {
    return {
        .anon = false,
        .userName = session.userName,
        .userDisplayName = session.userDisplayName,
        .userId = session.userId,
        .userType = session.userType,
        .isRoot = session.isRoot,
        .isSupervisor = session.isSupervisor,
        .isOperator = session.isOperator,
    };
}

Json AppUser::toJson() const {
    return Json{
        {"anon", anon},
        {"userName", userName},
        {"userDisplayName", userDisplayName},
        {"userId", userId},
        {"userType", userType},
        {"isRoot", isRoot},
        {"isSupervisor", isSupervisor},
        {"isOperator", isOperator},
    };
}

std::string AppUser::toString() const {
    return RecordText("AppUser")
        .field("anon", anon)
        .field("userName", userName)
        .field("userDisplayName", userDisplayName)
        .field("userId", userId)
        .field("userType", userType)
        .field("isRoot", isRoot)
        .field("isSupervisor", isSupervisor)
        .field("isOperator", isOperator)
        .str();
}

}  // namespace corvala
