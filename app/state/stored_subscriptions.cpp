/*
 * Reads one user's stored subscriptions of one notification type.
 */
#include "app/state/stored_subscriptions.h"

#include "app/state/settings.h"
#include "platform/enum_table.h"

namespace corvala {

std::vector<std::string> storedSubscriptions(const store::Box& userSubs, const std::string& userIdentifier,
                                             SipNotificationType type) {
    // User "u1" and a type named "x" give the key "u1_x".
    const std::string key = userIdentifier + "_" + std::string(platform::enumName(type));
    const store::Value uris = userSubs.get(key);
    // No entry means no subscriptions; a value of another kind throws, so damaged data is not
    // taken for an empty list.
    if (uris.isNull()) return {};
    if (!uris.is<store::Value::TextList>()) {
        throw SettingsError("the subscriptions \"" + key + "\" hold " + uris.kindName() + ", not a list of texts");
    }
    return uris.as<store::Value::TextList>();
}

}  // namespace corvala
