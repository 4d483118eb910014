/*
 * Answers a contact's presence from two maps keyed by contact id: one from the last load, one of
 * later notifications, which wins.
 */
#include "app/features/contacts/state/contact_presence.h"

namespace corvala {

PresenceSeed noNotifiedPresence(platform::state::Ref& ref) {
    // The value is ignored; watching it is what makes this empty map replace the notified one
    // after a load.
    ref.watch(presenceSeedProvider);
    return std::make_shared<const std::map<std::int64_t, nimbo::UserState>>();
}

nimbo::UserState presenceIn(const PresenceSeed& loaded, const PresenceSeed& notified, const Contact& contact) {
    if (contact.contactType != ContactType::domainUsers) return nimbo::UserState::offline;
    // The notified map is asked first, and a null map is skipped.
    for (const PresenceSeed& known : {notified, loaded}) {
        if (!known) continue;
        if (const auto found = known->find(contact.id); found != known->end()) return found->second;
    }
    return nimbo::UserState::offline;
}

nimbo::UserState contactPresence(platform::state::Ref& ref, const Contact& contact) {
    return presenceIn(ref.watch(presenceSeedProvider).users, ref.watch(notifiedPresenceProvider), contact);
}

void setContactPresence(platform::state::Access& access, const Contact& contact, nimbo::UserState state) {
    if (contact.contactType != ContactType::domainUsers) return;
    access.update(notifiedPresenceProvider, [&](const PresenceSeed& notified) {
        // Maps already handed out are const and may still be read, so the change goes into a copy
        // that then replaces the old one.
        auto next = std::make_shared<std::map<std::int64_t, nimbo::UserState>>(*notified);
        (*next)[contact.id] = state;
        return PresenceSeed(std::move(next));
    });
}

}  // namespace corvala
