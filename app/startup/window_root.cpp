/*
 * Sets up what surrounds one window: the overrides its state scope starts with, a sink that
 * carries platform errors to the log, the log line of its start and a root widget that fills the
 * window. The root widget publishes the scope as the global ref and has the instance follow it,
 * and its destructor ends both. It keeps only a reference to the scope, so the scope must outlive
 * it.
 */
#include "app/startup/window_root.h"

#include <QVBoxLayout>

#include "app/instance/app_instance.h"
#include "app/instance/global_ref.h"
#include "app/instance/instance_handles.h"
#include "app/logging/app_log.h"
#include "app/logging/mask.h"
#include "app/state/settings_provider.h"
#include "platform/guarded.h"

namespace corvala {

std::vector<platform::state::Override> windowOverrides(const AppInstance& instance) {
    std::vector<platform::state::Override> overrides = {authorizationDataProvider.overrideWithValue(instance.authData()),
                                                        dndProvider.overrideWithValue(instance.dnd()),
                                                        langProvider.overrideWithValue(instance.lang())};
    if (instance.windowConfig().windowType == WindowType::main) {
        overrides.push_back(settingsProvider.overrideWith(
            [&instance](platform::state::Ref& ref) { return mainWindowSettings(ref, instance.boxes()); }));
    }
    return overrides;
}

ErrorHooks::ErrorHooks() {
    platform::setErrorSink([](std::string_view message) { logging::appLog().error(std::string(message)); });
}

// Clears the sink instead of restoring an earlier one, so the lifetimes of two ErrorHooks must not
// overlap.
ErrorHooks::~ErrorHooks() { platform::setErrorSink(nullptr); }

// Masks each argument on its own before joining: two arguments give "[first, second]" in masked
// form, none gives "[]".
void logWindowStart(WindowType windowType, const std::vector<std::string>& arguments) {
    std::string list = "[";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) list += ", ";
        list += logging::maskJsonText(arguments[i]);
    }
    logging::appLog().debug("init is successfull for " + platform::enumText(windowType) + ", args: " + list + "]");
}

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
    // Another root may have published its own scope in the meantime; only a match is cleared, so
    // that one stays.
    if (globalRef() == &scope_) setGlobalRef(nullptr);
}

}  // namespace corvala
