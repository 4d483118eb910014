/*
 * Builds a notification centre over any notification server, with plain members standing in for
 * the rest of the application. The centre reaches its surroundings through the ports, which read
 * `users`, `groups` and `notificationsWanted` when called and append requests to `asked`. Tests
 * change those members, call init() on the centre, feed it calls or unread counts and then compare
 * `asked`.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/features/notifications/state/desktop_notification_center.h"
#include "platform/state/state.h"

namespace corvala {

inline Contact domainUser(std::int64_t id, std::string name) {
    return {.id = id, .contactType = ContactType::domainUsers, .displayName = std::move(name)};
}

inline CallDetails callFrom(const Contact& contact, const std::string& number) {
    // Starts from an unknown caller and then replaces the contact, so the number and the caller's
    // name can be chosen independently.
    CallDetails details = CallDetails::unknown(number, "example.org");
    details.contact = contact;
    return details;
}

inline CallState incoming(int callId) { return {.callId = callId, .callType = CallType::inc}; }

// A centre in a scope of its own over the given server; what it asks of the
// window is written down in `asked`.
struct CentreFixture {
    // The override runs when the constructor body asks for the notifier, which sets `centre`. The
    // scope gets the shared pointer, and `centre` is only a plain view of it. The lambdas capture
    // `this`, so the fixture must stay where it was built.
    explicit CentreFixture(std::shared_ptr<platform::notifications::NotificationServer> server)
        : scope({notificationCenterControllerProvider.overrideWith([this, server](platform::state::Ref& ref) {
              auto made = std::make_shared<DesktopNotificationCenter>(ref, server, ports());
              centre = made.get();
              return made;
          })}) {
        scope.notifier(notificationCenterControllerProvider);
    }

    // Lookups answer nullopt for an unknown id. Icon widths start at 1 because an image of width 0
    // would be null, so a test expects 1 plus the enumerator's value.
    NotificationCenterPorts ports() {
        return {
            .answerCall = [this](int callId) { asked.push_back("answer " + std::to_string(callId)); },
            .hangupCall = [this](int callId) { asked.push_back("hangup " + std::to_string(callId)); },
            .showChat = [this](const Contact& contact) { asked.push_back("chat " + contact.displayName); },
            .domainUserById = [this](std::int64_t id) -> std::optional<Contact> {
                const auto found = users.find(id);
                return found == users.end() ? std::nullopt : std::optional(found->second);
            },
            .domainGroupById = [this](std::int64_t id) -> std::optional<ContactGroup> {
                const auto found = groups.find(id);
                return found == groups.end() ? std::nullopt : std::optional(found->second);
            },
            .domainName = [] { return std::string("example.org"); },
            .notificationsWanted = [this] { return notificationsWanted; },
            // Told apart by their widths.
            .icon = [](NotificationIcon icon) { return QImage(1 + static_cast<int>(icon), 1, QImage::Format_ARGB32); },
        };
    }

    // Ann alone is in the directory. Bob can still ring, since a call brings its own contact, but
    // unread messages need an entry here.
    std::map<std::int64_t, Contact> users{{7, domainUser(7, "Ann")}};
    std::map<std::int64_t, ContactGroup> groups;
    bool notificationsWanted = true;
    std::vector<std::string> asked;
    DesktopNotificationCenter* centre = nullptr;
    // Declared last so that it is destroyed first, while the members that the ports use still
    // exist.
    platform::state::Scope scope;
};

}  // namespace corvala
