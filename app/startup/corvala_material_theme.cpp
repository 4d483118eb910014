/*
 * Puts the root view into its window: sets the design, themes the application in the main window
 * only, nests page and view in layouts without margins, then publishes the scope. The destructor
 * undoes the publication, so the scope must outlive the view.
 */
#include "app/startup/corvala_material_theme.h"

#include <QApplication>
#include <QVBoxLayout>

#include "app/icons/icon_storage.h"
#include "app/instance/app_instance.h"
#include "app/instance/global_ref.h"
#include "app/styles/brand_theme.h"
#include "app/styles/design.h"

namespace corvala {

CorvalaMaterialTheme::CorvalaMaterialTheme(platform::state::Scope& scope, QWidget* page, QWidget& window)
    : QWidget(&window), scope_(scope), instance_(AppInstance::current()) {
    icons::IconStorage::setDesign();
    styles::DesignStorage::setDesign();
    if (instance_.windowConfig().windowType == WindowType::main) styles::applyBrandTheme(*qApp);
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
    // Another root view may have published its scope since; that one is left alone.
    if (globalRef() == &scope_) setGlobalRef(nullptr);
}

}  // namespace corvala
