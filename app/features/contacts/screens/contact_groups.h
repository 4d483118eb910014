#pragma once

#include <QString>
#include <vector>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "app/core/models/app_enums.h"
#include "app/features/contacts/screens/list_states.h"
#include "app/features/contacts/screens/opened_contacts.h"
#include "app/features/contacts/screens/virtual_rows.h"
#include "app/features/contacts/state/contact_search.h"
#include "app/features/contacts/state/directory_reading.h"
#include "platform/state/scope.h"

class QLabel;

namespace corvala {

// The groups of a contact list, each a header with its contacts' tiles below
// while open. Every group is open while the list is forced open (the
// expand-all toggle, or a query) or selectable; otherwise the user opens one
// group at a time by its header. Only rows in sight have widgets. With
// "only subscribed" on, contacts without a presence subscription are left
// out. The contacts the user opened stay open while the list lives. A
// search's groups are read in the result itself: only the rows in sight are
// made into records and widgets.
class ContactGroups : public QWidget {
    Q_OBJECT
public:
    ContactGroups(platform::state::Scope& scope, ContactGroupList groups, std::optional<QString> query,
                  bool selectable, QWidget* parent = nullptr);
    ContactGroups(platform::state::Scope& scope, SearchResult found, const QString& query, bool selectable,
                  QWidget* parent = nullptr);

    VirtualRows& rows() const { return *rows_; }
    // Shows another search result in the widgets already made, from the top.
    void showFound(SearchResult found, const QString& query);
    // Shows other groups (a reload) in the widgets already made, from the
    // top, every group closed as in a new list.
    void showGroups(ContactGroupList groups);
    // The group opened by hand, if any.
    std::optional<std::size_t> openGroup() const { return openGroup_; }

private:
    bool forcedOpen() const { return expandAll_ || query_.has_value(); }
    bool isOpen(std::size_t group) const { return forcedOpen() || selectable_ || openGroup_ == group; }
    bool hides(const Contact& contact) const;
    void listRowsShown(std::vector<VirtualRows::Row>& rows) const;
    void rebuild(bool remakeWidgets);
    QWidget* makeRow(std::size_t index);
    const ContactGroup& headerGroup(std::size_t group, ContactGroup& reduced) const;
    bool reuseRow(QWidget* widget, std::size_t index);
    std::size_t groupCount() const;
    std::size_t contactCount(std::size_t group) const;
    const Contact& contactAt(std::uint64_t key) const;
    void toggle(std::size_t group);

    platform::state::Scope& scope_;
    ContactGroupList groups_;  // the groups shown whole, or
    SearchResult found_;       // the search's hits shown
    std::optional<QString> query_;
    bool selectable_;
    bool expandAll_ = false;
    std::optional<std::size_t> openGroup_;
    OpenedContacts opened_;
    // Set while only subscribed users are listed: their full user names.
    std::optional<std::set<std::string>> subscribed_;
    std::string domainName_;
    VirtualRows* rows_;
};

// Found groups under the header "Search results: N found".
class ContactGroupsBySearch : public QWidget {
    Q_OBJECT
public:
    ContactGroupsBySearch(platform::state::Scope& scope, const QString& query, SearchResult found, bool selectable,
                          QWidget* parent = nullptr);

    // The next query's result, in the rows already made.
    void showFound(const QString& query, SearchResult found);

private:
    platform::state::Scope& scope_;
    QLabel* header_;
    ContactGroups* groups_;
};

// One directory's tab: its groups, a progress ring while they load, the
// error note with Reload when they failed, and the search result while a
// query is typed and its search has finished. The search list outlives a
// cleared query, empty and hidden, so the next query's rows take its widgets:
// the first keystroke after a load costs what the next ones do.
class ContactGroupsByType : public QWidget {
    Q_OBJECT
public:
    ContactGroupsByType(platform::state::Scope& scope, ContactType type, bool selectable, QWidget* parent = nullptr);

    // Loads the directory again from the PBX.
    void refreshRequest();

private:
    void showFound(const QString& query, SearchResult found, const std::string& language);
    void hideFound();
    void showGroups(const ContactGroupList& groups);
    // On the next turn, unless something else is shown first: publishing a
    // large directory is long enough without the list taking it in the same turn.
    void showGroupsNextTurn(ContactGroupList groups);
    void hideGroups();

    platform::state::Scope& scope_;
    ContactType type_;
    bool selectable_;
    SwappedContent* place_;  // the progress ring or the error note
    // The groups' list outlives a reload and a search, empty and hidden
    // meanwhile, so that the next groups take its widgets.
    ContactGroups* groupsList_ = nullptr;
    ContactGroupsBySearch* searchList_ = nullptr;
    std::string searchLanguage_;
    std::uint64_t shownChanges_ = 0;  // counts changes of what is shown
};

}  // namespace corvala
