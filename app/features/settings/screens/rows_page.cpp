/*
 * Gives pages of rows one rebuild path: follow() ties build() to the watched state, and build()
 * fills a new column through addRows() and swaps it into the scroll area.
 */
#include "app/features/settings/screens/rows_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/features/settings/screens/setting_row_style.h"
#include "app/session/instance/instance_handles.h"
#include "platform/state/bind.h"

namespace corvala::settings_pages {

RowsPage::RowsPage(platform::state::Scope& scope, const QString& objectName, QWidget* parent)
    : QWidget(parent), scope_(scope), scroll_(fillWithPageScrollArea(*this)) {
    setObjectName(objectName);
}

// Leads to the pure virtual addRows(), so the base constructor cannot make this call: the derived
// page does not exist yet at that point.
void RowsPage::follow(std::function<void(platform::state::Ref&)> alsoWatched) {
    platform::state::watch(this, scope_, [this, alsoWatched = std::move(alsoWatched)](platform::state::Ref& ref) {
        // The value is unused; watching it is what makes a language change rebuild the rows.
        ref.watch(textsProvider);
        alsoWatched(ref);
        build();
    });
}

void RowsPage::build() {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    column->setSpacing(rowSpacing);
    addRows(*column);
    column->addStretch(1);
    replaceRows(*scroll_, rows);
}

}  // namespace corvala::settings_pages

#include "moc_rows_page.cpp"
