#include "app/startup/corvala_material_theme.h"

#include <QVBoxLayout>

#include "app/instance/app_instance.h"
#include "app/instance/global_ref.h"

namespace corvala {

CorvalaMaterialTheme::CorvalaMaterialTheme(platform::state::Scope& scope, QWidget* page, QWidget& window)
    : QWidget(&window), scope_(scope), instance_(AppInstance::current()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (page) layout->addWidget(page);
    auto* windowLayout = new QVBoxLayout(&window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(this);
    setGlobalRef(&scope_);
    instance_.followState(&scope_);
}

CorvalaMaterialTheme::~CorvalaMaterialTheme() {
    instance_.followState(nullptr);
    if (globalRef() == &scope_) setGlobalRef(nullptr);
}

}  // namespace corvala
