/*
 * Reads and replaces the lists of followed addresses, one per user and event package. Both
 * directions build the key with the same helper, so a list is found again under the pair it was
 * stored with.
 */
#include "app/session/settings/stored_subscriptions.h"

#include "app/session/settings/settings.h"
#include "platform/core/enum_table.h"

namespace corvala {

namespace {

// The type's name is part of the stored key: if it changes, lists saved under the old name are no
// longer found.
std::string subscriptionsKey(const std::string& userIdentifier, SipNotificationType type) {
    return userIdentifier + "_" + std::string(platform::enumName(type));
}

}  // namespace

std::vector<std::string> storedSubscriptions(const store::Box& userSubs, const std::string& userIdentifier,
                                             SipNotificationType type) {
    const std::string key = subscriptionsKey(userIdentifier, type);
    const store::Value uris = userSubs.get(key);
    if (uris.isNull()) return {};
    if (!uris.is<store::Value::TextList>()) {
        throw SettingsError("the subscriptions \"" + key + "\" hold " + uris.kindName() + ", not a list of texts");
    }
    return uris.as<store::Value::TextList>();
}

void storeSubscriptions(store::Box& userSubs, const std::string& userIdentifier, SipNotificationType type,
                        std::vector<std::string> uris) {
    userSubs.put(subscriptionsKey(userIdentifier, type), store::Value(std::move(uris)));
}

}  // namespace corvala
