#pragma once

#include <string>
#include <vector>

#include "app/core/box_store/box.h"
#include "app/core/models/app_enums.h"

namespace corvala {

// The addresses the user chose to follow for one event package, as the box
// "user_subs" keeps them under "<user>@<domain>_<type name>"; none when the
// key is absent. A value that is not a list of texts throws SettingsError.
std::vector<std::string> storedSubscriptions(const store::Box& userSubs, const std::string& userIdentifier,
                                             SipNotificationType type);
// Replaces the stored list of that user and event package.
void storeSubscriptions(store::Box& userSubs, const std::string& userIdentifier, SipNotificationType type,
                        std::vector<std::string> uris);

}  // namespace corvala
