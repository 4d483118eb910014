#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/features/contacts/screens/opened_contacts.h"
#include "app/features/contacts/state/contact_search.h"
#include "app/features/contacts/state/directory_reading.h"
#include "platform/state/scope.h"

namespace corvala {

class SwappedContent;
class VirtualRows;

// A flat list of contact tiles (the Online and Favourites tabs), with the
// header "Search results: N found" above it while a query is typed. A tile
// opens at first when the user opened its contact in this list before or
// while the expand-all toggle is on; turning the toggle makes every row
// anew. Only rows in sight have widgets.
class ContactRowsList : public QWidget {
    Q_OBJECT
public:
    explicit ContactRowsList(platform::state::Scope& scope, QWidget* parent = nullptr);

    // The query is empty when no search runs.
    void setContacts(ContactList contacts, const QString& query);
    // The contacts of the search's first group (the one pseudo group), read
    // in the result; none while it has no value.
    void setFound(const SearchResult& found, const QString& query);
    VirtualRows& rows() const { return *rows_; }

private:
    void rebuild(bool remakeWidgets);
    QWidget* makeRow(std::size_t index);
    bool reuseRow(QWidget* widget, std::size_t index);
    std::optional<QString> shownQuery() const;

    void show(std::shared_ptr<const void> owner, std::vector<const Contact*> contacts, const QString& query);

    platform::state::Scope& scope_;
    std::shared_ptr<const void> owner_;     // keeps the shown contacts alive
    std::vector<const Contact*> contacts_;
    QString query_;
    bool expandAll_ = false;
    OpenedContacts opened_;
    SwappedContent* header_;
    VirtualRows* rows_;
};

// The Online tab: the domain users who are present, operators first. The
// list is first made when the tab is first shown: the tab bar's badge counts
// without it.
class OnlineContacts : public QWidget {
    Q_OBJECT
public:
    explicit OnlineContacts(platform::state::Scope& scope, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();

    platform::state::Scope& scope_;
    SwappedContent* place_ = nullptr;
};

// The Favourites tab: the favourite contacts in directory order.
class FavouriteContacts : public QWidget {
    Q_OBJECT
public:
    explicit FavouriteContacts(platform::state::Scope& scope, QWidget* parent = nullptr);
};

}  // namespace corvala
