/*
 * Builds the small grey caption of a drop-down row; the drop-down's own logic is in the header,
 * since its constructors are templates.
 */
#include "app/features/settings/screens/dropdown_setting.h"

#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"

namespace corvala::settings_pages {

QLabel* dropdownLabel(const QString& text) {
    auto* label = styles::plainLabel(text);
    label->setFont(styles::DesignStorage::textStyles().medium12());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(styles::DesignStorage::colors().grey().name()));
    return label;
}

}  // namespace corvala::settings_pages

#include "moc_dropdown_setting.cpp"
