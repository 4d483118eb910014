/*
 * Shows a title that follows the language above a fixed page name, both pushed to the top by the
 * stretch below them.
 */
#include "app/pages/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/instance/instance_handles.h"
#include "app/styles/design.h"
#include "platform/state/bind.h"

namespace corvala {

PlaceholderPage::PlaceholderPage(platform::state::Scope& scope, const QString& pageName, TitleOf title,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(pageName);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* heading = new QLabel(this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(styles::DesignStorage::textStyles().medium22());
    auto* name = new QLabel(pageName, this);
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(styles::DesignStorage::colors().grey().name()));
    layout->addWidget(heading);
    layout->addWidget(name);
    layout->addStretch(1);
    // The heading gets its text nowhere else. Watching textsProvider runs this again when the
    // texts change, and the member pointer then picks the same title from the new texts. The name
    // label is not a translated text and so stays out of the watcher.
    platform::state::watch(this, scope, [heading, title](platform::state::Ref& ref) {
        heading->setText((ref.watch(textsProvider).*title)());
    });
}

}  // namespace corvala
