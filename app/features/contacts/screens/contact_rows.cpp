/*
 * Shows contacts as a flat list of tiles, with widgets made on demand, and feeds it from two tabs
 * that watch shared state. A tab passes either its plain contacts or, while a query is typed, the
 * search result; both routes end in show(), which stores the contacts and rebuilds the rows. The
 * row host then calls back with an index into contacts_ to make or reuse a tile. contacts_ holds
 * bare pointers into an object kept by owner_, so the two have to be replaced together.
 */
#include "app/features/contacts/screens/contact_rows.h"

#include <QLabel>
#include <QVBoxLayout>
#include <unordered_set>

#include "app/features/contacts/screens/contact_tile.h"
#include "app/features/contacts/screens/list_states.h"
#include "app/features/contacts/screens/virtual_rows.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/favourites.h"
#include "app/features/contacts/state/online_contacts.h"
#include "app/features/contacts/state/search_query.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

namespace state = platform::state;

}  // namespace

ContactRowsList::ContactRowsList(state::Scope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope), header_(new SwappedContent),
      rows_(new VirtualRows([this](std::size_t index) { return makeRow(index); },
                            [this](QWidget* widget, std::size_t index) { return reuseRow(widget, index); })) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(rows_, 1);
    bool built = false;
    // The first run only records the toggle, since there are no contacts yet. Later runs compare
    // with the recorded value before overwriting it, and a real change asks for new widgets, as
    // kept tiles would stay open or closed as they were.
    state::watch(this, scope_, [this, built](state::Ref& ref) mutable {
        const bool expandAll = ref.watch(contactGroupsExpanded);
        const bool remake = built && expandAll != expandAll_;
        expandAll_ = expandAll;
        if (built) rebuild(remake);
        built = true;
    });
}

void ContactRowsList::setContacts(ContactList contacts, const QString& query) {
    std::vector<const Contact*> shown;
    shown.reserve(contacts->size());
    // The pointers stay valid when the shared pointer moves on into show(): the list itself does
    // not move.
    for (const Contact& contact : *contacts) shown.push_back(&contact);
    show(std::move(contacts), std::move(shown), query);
}

void ContactRowsList::setFound(const SearchResult& found, const QString& query) {
    std::vector<const Contact*> shown;
    // Group 0 may be read only when the result has a group; a null or empty result shows no
    // contacts and a header counting 0.
    if (found && !found->hits.empty()) {
        shown.reserve(found->contactCount(0));
        for (std::size_t c = 0; c < found->contactCount(0); ++c) shown.push_back(&found->contactAt(0, c));
    }
    show(found, std::move(shown), query);
}

void ContactRowsList::show(std::shared_ptr<const void> owner, std::vector<const Contact*> contacts,
                           const QString& query) {
    // Must be compared before query_ is overwritten; a changed query makes the widgets anew.
    const bool queryChanged = query != query_;
    owner_ = std::move(owner);
    contacts_ = std::move(contacts);
    query_ = query;
    header_->show(query_.isEmpty() ? new QWidget : searchResultsHeader(scope_, contacts_.size()));
    rebuild(queryChanged);
}

void ContactRowsList::rebuild(bool remakeWidgets) {
    rows_->setRows(
        [this](auto& rows) {
            rows.reserve(contacts_.size());
            std::unordered_set<std::uint64_t> keys;
            keys.reserve(contacts_.size());
            for (std::size_t i = 0; i < contacts_.size(); ++i) {
                const Contact& contact = *contacts_[i];
                // A contact keeps its widget while rows come and go around it; an
                // id listed twice (two directories) gets a key of its own.
                std::uint64_t key =
                    (static_cast<std::uint64_t>(contact.id) << 3) | static_cast<std::uint64_t>(contact.contactType);
                // The usual key has the type in its low three bits: id 5 with a type value of 2
                // gives 5 * 8 + 2 = 42. A repeated key becomes the top bit plus the row index, so
                // it changes when the row moves.
                if (!keys.insert(key).second) key = (std::uint64_t{1} << 63) | i;
                rows.push_back({key, 0});
            }
        },
        remakeWidgets);
}

std::optional<QString> ContactRowsList::shownQuery() const {
    return query_.isEmpty() ? std::nullopt : std::optional(query_);
}

QWidget* ContactRowsList::makeRow(std::size_t index) {
    const Contact& contact = *contacts_[index];
    // The follower for this id is the tile's expansion callback; a tile built open does not call
    // it.
    return new ContactTile(scope_, contact, expandAll_ || opened_.contains(contact.id), shownQuery(), false,
                           opened_.follower(contact.id));
}

bool ContactRowsList::reuseRow(QWidget* widget, std::size_t index) {
    const Contact& contact = *contacts_[index];
    auto* tile = qobject_cast<ContactTile*>(widget);
    // False when the widget is no contact tile or its header has other parts than this contact
    // needs.
    return tile && tile->rebind(contact, expandAll_ || opened_.contains(contact.id), shownQuery(),
                                opened_.follower(contact.id));
}

OnlineContacts::OnlineContacts(state::Scope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope), place_(new SwappedContent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(place_);
}

void OnlineContacts::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The place is empty only until the watch has put in its first view, so showing the tab again
    // adds no second watch.
    if (!place_->content()) follow();
}

void OnlineContacts::follow() {
    state::watch(this, scope_, [&scope = scope_, place = place_](state::Ref& ref) {
        const std::string query = ref.watch(searchQueryProvider);
        const auto& online = ref.watch(onlineContactsProvider);
        if (query.empty() && !online.hasValue()) {
            if (online.hasError()) {
                place->show(listErrorView(scope, [&scope] { scope.invalidate(domainUserContactGroupsProvider); }));
            } else {
                place->show(listLoadingView());
            }
            return;
        }
        // A reload hides the former contacts behind the loading view, even though they are still
        // at hand.
        if (query.empty() && online.isLoading()) {
            place->show(listLoadingView());
            return;
        }
        // The list is found again by its type and kept from run to run, until a loading or error
        // view takes its place.
        auto* list = qobject_cast<ContactRowsList*>(place->content());
        if (!list) {
            list = new ContactRowsList(scope);
            place->show(list);
        }
        if (query.empty()) {
            list->setContacts(*online.value, {});
        } else {
            const auto& found = ref.watch(onlineContactsSearchProvider);
            // A search without a value yet empties the list rather than leaving the former
            // contacts under the new query.
            list->setFound(found.value ? *found.value : nullptr, QString::fromStdString(query));
        }
    });
}

FavouriteContacts::FavouriteContacts(state::Scope& scope, QWidget* parent) : QWidget(parent) {
    auto* list = new ContactRowsList(scope);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list);
    // Unlike the Online tab, this one follows its contacts from construction on and has no loading
    // or error view.
    state::watch(this, scope, [list](state::Ref& ref) {
        const std::string query = ref.watch(searchQueryProvider);
        if (query.empty()) {
            list->setContacts(ref.watch(allFavsProvider), {});
        } else {
            const auto& found = ref.watch(favContactsSearchProvider);
            list->setFound(found.value ? *found.value : nullptr, QString::fromStdString(query));
        }
    });
}

}  // namespace corvala

#include "moc_contact_rows.cpp"
