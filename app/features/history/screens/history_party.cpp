/*
 * Turns the party stored in a history entry into a title, a directory type and a full contact. The
 * directory type picks the lookup maps, and the search goes from id to PIN to name until one of
 * them has a match.
 */
#include "app/features/history/screens/history_party.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "app/features/contacts/state/directory.h"
#include "app/session/account/domain.h"

namespace corvala {
namespace {

// The whole text must be a decimal number that fits 64 bits: "204" gives 204, while "204a", "+204"
// and an empty text give nothing.
std::optional<std::int64_t> decimalInteger(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A map that isn't there counts as no match, so the caller goes on to its next lookup. The contact
// is copied out and doesn't depend on the map afterwards.
template <typename Map, typename Key>
std::optional<Contact> find(const Map& map, const Key& key) {
    if (!map) return std::nullopt;
    const Contact* found = map->find(key);
    return found ? std::optional(*found) : std::nullopt;
}

}  // namespace

QString historyTitle(const nimbo::Abonent& party) {
    // Trimming serves the test alone: caller text of nothing but blanks falls back to the number,
    // while other text is shown with its blanks.
    const QString caller = QString::fromStdString(party.caller).trimmed();
    return caller.isEmpty() ? QString::fromStdString(party.callerNumber) : QString::fromStdString(party.caller);
}

ContactType historyContactType(const nimbo::Abonent& party) {
    if (!party.contactType) return ContactType::unknown;
    switch (static_cast<std::int64_t>(*party.contactType)) {
        case 1: return ContactType::domain;
        case 2: return ContactType::personal;
        case 3: return ContactType::domainUsers;
        default: return ContactType::unknown;
    }
}

Contact resolveHistoryParty(platform::state::Access& state, const nimbo::Abonent& party) {
    const ContactType type = historyContactType(party);
    // Each lookup runs only while found is empty. A party with contactId 0 and callerNumber "204"
    // skips the id, tries PIN 204 and then the name "204"; with "anna" the PIN step is skipped
    // too.
    std::optional<Contact> found;
    if (party.contactId && static_cast<std::int64_t>(*party.contactId) != 0) {
        found = find(state.read(contactsByIdProvider(type)), static_cast<std::int64_t>(*party.contactId));
    }
    if (!found) {
        if (const auto pin = decimalInteger(party.callerNumber)) found = find(state.read(contactsByPinProvider(type)), *pin);
    }
    if (!found) found = find(state.read(contactsByNameProvider(type)), party.callerNumber);
    if (found) return *found;
    return Contact::unknown(party.callerNumber, state.read(domainProvider).domainName);
}

}  // namespace corvala
