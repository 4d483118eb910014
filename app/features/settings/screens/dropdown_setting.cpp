#include "app/features/settings/screens/dropdown_setting.h"

#include "app/ui/styles/design.h"

namespace corvala::settings_pages {

QLabel* dropdownLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(styles::DesignStorage::textStyles().medium12());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(styles::DesignStorage::colors().grey().name()));
    return label;
}

}  // namespace corvala::settings_pages
