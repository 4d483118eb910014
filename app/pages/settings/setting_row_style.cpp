/*
 * Makes the word-wrapped plain-text labels of the settings pages, returned without a parent, so
 * the caller has to place them in a layout or delete them.
 */
#include "app/pages/settings/setting_row_style.h"

#include <QLabel>

#include "app/styles/design.h"

namespace corvala::settings_pages {

QLabel* rowLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Longer texts wrap at this width; section headings have no such cap.
    label->setMaximumWidth(labelMaxWidth);
    label->setFont(styles::DesignStorage::textStyles().regular14());
    return label;
}

QLabel* sectionHeading(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(styles::DesignStorage::textStyles().medium14());
    return label;
}

}  // namespace corvala::settings_pages
