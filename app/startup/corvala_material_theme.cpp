#include "app/startup/corvala_material_theme.h"

#include <QVBoxLayout>

#include "app/instance/app_instance.h"
#include "app/instance/global_ref.h"
#include "app/l10n/corvala_localizations.h"

namespace corvala {

CorvalaMaterialTheme::CorvalaMaterialTheme(platform::state::Scope& scope, QWidget* page, QWidget& window)
    : QWidget(&window), scope_(scope) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (page) layout->addWidget(page);
    auto* windowLayout = new QVBoxLayout(&window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(this);
    connect(&AppInstance::current(), &AppInstance::langChanged, this, &CorvalaMaterialTheme::build);
    build();
}

CorvalaMaterialTheme::~CorvalaMaterialTheme() {
    if (globalRef() == &scope_) setGlobalRef(nullptr);
}

void CorvalaMaterialTheme::build() {
    setGlobalRef(&scope_);
    l10n::CorvalaLocalizations::load(QString::fromStdString(AppInstance::current().lang()));
}

}  // namespace corvala
