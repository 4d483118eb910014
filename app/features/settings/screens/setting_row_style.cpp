/*
 * Builds the shared parts of settings pages: labels, the scrolling area and the swap of its
 * contents. A page gets its area once from fillWithPageScrollArea(); replaceRows() then exchanges
 * the rows inside it while the area itself stays.
 */
#include "app/features/settings/screens/setting_row_style.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"

namespace corvala::settings_pages {

QLabel* rowLabel(const QString& text) {
    auto* label = styles::plainLabel(text);
    label->setWordWrap(true);
    label->setMaximumWidth(labelMaxWidth);
    label->setFont(styles::DesignStorage::textStyles().regular14());
    return label;
}

QLabel* sectionHeading(const QString& text) {
    auto* label = styles::plainLabel(text);
    label->setWordWrap(true);
    label->setFont(styles::DesignStorage::textStyles().medium14());
    return label;
}

QScrollArea* pageScrollArea() {
    auto* area = new QScrollArea;
    // Keeps the rows as wide as the viewport, so long labels wrap.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

QScrollArea* fillWithPageScrollArea(QWidget& page) {
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* area = pageScrollArea();
    column->addWidget(area);
    return area;
}

void replaceRows(QScrollArea& area, QWidget* rows) {
    // Read before the old rows leave, since an empty area has nothing to scroll. setValue() below
    // clamps to the new range, so a shorter page ends at its bottom.
    const int position = area.verticalScrollBar()->value();
    // The old rows may be in the middle of the change that asks for this build.
    if (QWidget* old = area.takeWidget()) old->deleteLater();
    area.setWidget(rows);
    area.verticalScrollBar()->setValue(position);
}

}  // namespace corvala::settings_pages
