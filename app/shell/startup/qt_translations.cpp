/*
 * Keeps at most one Qt translator installed, the one for the current language. The watch set up in
 * the constructor passes the language to use(), which removes the previous translator before it
 * tries the next, so a failed load leaves Qt's built-in texts.
 */
#include "app/shell/startup/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "app/core/logging/app_log.h"
#include "app/session/instance/instance_handles.h"
#include "platform/state/bind.h"

namespace corvala {

QtTranslations::QtTranslations(platform::state::Scope& scope, QObject* owner) : QObject(owner) {
    platform::state::watch(this, scope, [this](platform::state::Ref& ref) { use(ref.watch(langProvider)); });
}

QtTranslations::~QtTranslations() {
    if (installed_) QCoreApplication::removeTranslator(installed_.get());
}

void QtTranslations::use(const std::string& lang) {
    if (installed_) QCoreApplication::removeTranslator(installed_.get());
    installed_.reset();
    if (lang.empty() || lang == "en") return;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // QTranslator also tries shorter names: "de_AT" looks for qtbase_de_AT, then falls back to
    // qtbase_de.
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(lang), folder)) {
        logging::appLog().debug("no Qt translations for " + lang + " in " + folder.toStdString());
        return;
    }
    // Installing takes no ownership; installed_ keeps the translator alive while Qt uses it.
    QCoreApplication::installTranslator(translator.get());
    installed_ = std::move(translator);
}

}  // namespace corvala

#include "moc_qt_translations.cpp"
