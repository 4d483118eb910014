#include "app/features/contacts/screens/contact_groups.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/features/contacts/screens/contact_tile.h"
#include "app/features/contacts/screens/group_header.h"
#include "app/features/contacts/screens/list_states.h"
#include "app/features/contacts/screens/virtual_rows.h"
#include "app/features/contacts/state/contact_search.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_query.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/session/account/domain.h"
#include "app/session/instance/instance_handles.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

namespace state = platform::state;

enum RowKind { headerRow, tileRow };

// The group in the high half, the contact's place + 1 in the low one (0: the header).
std::uint64_t rowKey(std::size_t group, std::optional<std::size_t> contact) {
    return (static_cast<std::uint64_t>(group) << 32) | (contact ? *contact + 1 : 0);
}
std::size_t groupOf(std::uint64_t key) { return static_cast<std::size_t>(key >> 32); }
std::optional<std::size_t> contactOf(std::uint64_t key) {
    const auto low = static_cast<std::uint32_t>(key);
    return low ? std::optional<std::size_t>(low - 1) : std::nullopt;
}

}  // namespace

ContactGroups::ContactGroups(state::Scope& scope, SearchResult found, const QString& query, bool selectable,
                             QWidget* parent)
    : ContactGroups(scope, ContactGroupList(), std::optional<QString>(query), selectable, parent) {
    found_ = std::move(found);
    rebuild(false);
}

ContactGroups::ContactGroups(state::Scope& scope, ContactGroupList groups, std::optional<QString> query,
                             bool selectable, QWidget* parent)
    : QWidget(parent), scope_(scope), groups_(std::move(groups)), query_(std::move(query)), selectable_(selectable),
      rows_(new VirtualRows([this](std::size_t index) { return makeRow(index); },
                            [this](QWidget* widget, std::size_t index) { return reuseRow(widget, index); })) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rows_);
    bool built = false;
    state::watch(this, scope_, [this, built](state::Ref& ref) mutable {
        const bool expandAll = ref.watch(contactGroupsExpanded);
        subscribed_.reset();
        if (ref.watch(onlySubscribedBuddiesProvider)) {
            subscribed_ = ref.watch(buddyStorageProvider(SipNotificationType::presence));
        }
        domainName_ = ref.watch(domainProvider).domainName;
        // A change of being forced open gives every row its new first look.
        const bool remake = built && expandAll != expandAll_;
        expandAll_ = expandAll;
        built = true;
        rebuild(remake);
    });
}

bool ContactGroups::hides(const Contact& contact) const {
    return subscribed_ && !BuddyStorageNotifier::holds(*subscribed_, contact, domainName_);
}

std::size_t ContactGroups::groupCount() const {
    if (found_) return found_->hits.size();
    return groups_ ? groups_->size() : 0;
}

std::size_t ContactGroups::contactCount(std::size_t group) const {
    return found_ ? found_->contactCount(group) : (*groups_)[group].contacts.size();
}

void ContactGroups::rebuild(bool remakeWidgets) {
    rows_->setRows([this](auto& rows) { listRowsShown(rows); }, remakeWidgets);
    for (const auto& [index, widget] : rows_->shownRows()) {
        if (auto* header = qobject_cast<GroupHeader*>(widget)) header->setOpen(isOpen(groupOf(rows_->row(index).key)));
    }
}

void ContactGroups::showFound(SearchResult found, const QString& query) {
    found_ = std::move(found);
    query_ = query;
    rows_->verticalScrollBar()->setValue(0);
    rows_->rebindRows([this](auto& rows) { listRowsShown(rows); });
}

void ContactGroups::showGroups(ContactGroupList groups) {
    groups_ = std::move(groups);
    openGroup_.reset();
    opened_ = OpenedContacts();
    rows_->verticalScrollBar()->setValue(0);
    rows_->rebindRows([this](auto& rows) { listRowsShown(rows); });
}

void ContactGroups::listRowsShown(std::vector<VirtualRows::Row>& rows) const {
    const bool filtered = subscribed_.has_value();
    std::size_t most = groupCount();
    for (std::size_t g = 0; g < groupCount(); ++g) most += isOpen(g) ? contactCount(g) : 0;
    rows.reserve(most);
    for (std::size_t g = 0; g < groupCount(); ++g) {
        rows.push_back({rowKey(g, std::nullopt), headerRow});
        if (!isOpen(g)) continue;
        const std::size_t count = contactCount(g);
        for (std::size_t c = 0; c < count; ++c) {
            if (!filtered || !hides(contactAt(rowKey(g, c)))) rows.push_back({rowKey(g, c), tileRow});
        }
    }
}

const Contact& ContactGroups::contactAt(std::uint64_t key) const {
    if (found_) return found_->contactAt(groupOf(key), *contactOf(key));
    return (*groups_)[groupOf(key)].contacts[*contactOf(key)];
}

// A found group is copied with only its matching contacts, into reduced.
const ContactGroup& ContactGroups::headerGroup(std::size_t group, ContactGroup& reduced) const {
    if (!found_) return (*groups_)[group];
    reduced = found_->groupOf(group);
    return reduced;
}

QWidget* ContactGroups::makeRow(std::size_t index) {
    const std::uint64_t key = rows_->row(index).key;
    const std::size_t g = groupOf(key);
    if (!contactOf(key)) {
        ContactGroup reduced;
        return new GroupHeader(scope_, headerGroup(g, reduced), query_.value_or(QString()), selectable_, isOpen(g),
                               [this, g] { toggle(g); });
    }
    const Contact& contact = contactAt(key);
    return new ContactTile(scope_, contact, query_ || opened_.contains(contact.id), query_, selectable_,
                           opened_.follower(contact.id));
}

bool ContactGroups::reuseRow(QWidget* widget, std::size_t index) {
    const std::uint64_t key = rows_->row(index).key;
    if (!contactOf(key)) {
        auto* header = qobject_cast<GroupHeader*>(widget);
        const std::size_t g = groupOf(key);
        ContactGroup reduced;
        return header &&
               header->rebind(headerGroup(g, reduced), query_.value_or(QString()), isOpen(g), [this, g] { toggle(g); });
    }
    auto* tile = qobject_cast<ContactTile*>(widget);
    if (!tile) return false;
    const Contact& contact = contactAt(key);
    return tile->rebind(contact, query_ || opened_.contains(contact.id), query_, opened_.follower(contact.id));
}

void ContactGroups::toggle(std::size_t group) {
    if (forcedOpen() || selectable_) return;
    openGroup_ = openGroup_ == group ? std::nullopt : std::optional(group);
    rebuild(false);
}

ContactGroupsBySearch::ContactGroupsBySearch(state::Scope& scope, const QString& query, SearchResult found,
                                             bool selectable, QWidget* parent)
    : QWidget(parent), scope_(scope), header_(searchResultsHeader(scope, found->hits.size())),
      groups_(new ContactGroups(scope, found, query, selectable)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header_);
    column->addWidget(groups_, 1);
}

void ContactGroupsBySearch::showFound(const QString& query, SearchResult found) {
    header_->setText(searchResultsText(scope_, found->hits.size()));
    groups_->showFound(std::move(found), query);
}

ContactGroupsByType::ContactGroupsByType(state::Scope& scope, ContactType type, bool selectable, QWidget* parent)
    : QWidget(parent), scope_(scope), type_(type), selectable_(selectable), place_(new SwappedContent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(place_);
    // What is shown, so that a change that leaves it alone makes nothing anew.
    struct Shown {
        state::AsyncStatus status = state::AsyncStatus::loading;
        const void* data = nullptr;
        std::string query;
        std::string language;
        bool operator==(const Shown&) const = default;
    };
    auto shown = std::make_shared<std::optional<Shown>>();
    state::watch(this, scope_, [this, shown](state::Ref& ref) {
        // The notes and the search header are in the language of the moment: a new one shows the list anew.
        const std::string language = ref.watch(langProvider);
        const std::string query = ref.watch(searchQueryProvider);
        if (!query.empty()) {
            const auto& found = ref.watch(contactGroupsSearchProvider(type_));
            // The list stays as it is until the new query's search is done:
            // the member still holds the last query's result meanwhile.
            if (found.isLoading() && shown->has_value()) return;
            if (found.value) {
                const Shown next{state::AsyncStatus::data, found.value->get(), query, language};
                if (*shown == next) return;
                *shown = next;
                ++shownChanges_;
                showFound(QString::fromStdString(query), *found.value, language);
                return;
            }
        }
        const auto& groups = ref.watch(contactGroupsProvider(type_));
        const Shown next{groups.status, groups.status == state::AsyncStatus::data ? groups.value->get() : nullptr, {},
                         language};
        if (*shown == next) return;
        *shown = next;
        ++shownChanges_;
        hideFound();
        switch (groups.status) {
            case state::AsyncStatus::loading:
                hideGroups();
                place_->show(listLoadingView());
                place_->setVisible(true);
                break;
            case state::AsyncStatus::error:
                hideGroups();
                place_->show(listErrorView(scope_, [this] { refreshRequest(); }));
                place_->setVisible(true);
                break;
            case state::AsyncStatus::data:
                showGroupsNextTurn(*groups.value);
                break;
        }
    });
}

void ContactGroupsByType::showFound(const QString& query, SearchResult found, const std::string& language) {
    hideGroups();
    place_->clear();
    place_->hide();
    if (searchList_ && searchLanguage_ != language) {
        delete searchList_;
        searchList_ = nullptr;
    }
    if (!searchList_) {
        searchList_ = new ContactGroupsBySearch(scope_, query, std::move(found), selectable_);
        searchLanguage_ = language;
        layout()->addWidget(searchList_);
        searchList_->show();
        return;
    }
    searchList_->show();
    searchList_->showFound(query, std::move(found));
}

void ContactGroupsByType::hideFound() {
    if (searchList_ && !searchList_->isHidden()) {
        // Emptied, so that it holds no directory; its widgets wait for the next query.
        searchList_->showFound(QString(), std::make_shared<const ContactSearchResult>());
        searchList_->hide();
    }
}

void ContactGroupsByType::showGroups(const ContactGroupList& groups) {
    if (!groupsList_) {
        groupsList_ = new ContactGroups(scope_, groups, std::nullopt, selectable_);
        layout()->addWidget(groupsList_);
    } else {
        groupsList_->showGroups(groups);
    }
    // Now rather than on the layout's later turn: a list makes its rows once shown.
    groupsList_->show();
}

void ContactGroupsByType::showGroupsNextTurn(ContactGroupList groups) {
    const auto show = [this, groups = std::move(groups), change = shownChanges_] {
        if (change != shownChanges_) return;
        place_->clear();
        place_->hide();
        showGroups(groups);
    };
    QMetaObject::invokeMethod(
        this, [show] { platform::guarded(show, "contact groups"); }, Qt::QueuedConnection);
}

void ContactGroupsByType::hideGroups() {
    if (!groupsList_ || groupsList_->isHidden()) return;
    // Emptied, so that it holds no directory; its widgets wait for the next groups.
    groupsList_->showGroups(sharedList<ContactGroup>());
    groupsList_->hide();
}

void ContactGroupsByType::refreshRequest() {
    switch (type_) {
        case ContactType::domainUsers:
            scope_.invalidate(domainUserContactGroupsProvider);
            break;
        case ContactType::personal:
            scope_.invalidate(personalContactGroupsProvider);
            break;
        case ContactType::domain:
            scope_.invalidate(domainContactGroupsProvider);
            break;
        default:
            break;
    }
}

}  // namespace corvala

#include "moc_contact_groups.cpp"
