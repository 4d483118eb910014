#pragma once

#include <QObject>
#include <QTranslator>
#include <memory>

namespace platform::state {
class Scope;
}

namespace corvala {

// Qt's own texts (the context menu of a line edit, the buttons of standard
// dialogs) in the window's language, from the Qt translations the system
// ships. English needs none: the translator is removed. Follows langProvider
// while the owner lives.
class QtTranslations : public QObject {
    Q_OBJECT
public:
    QtTranslations(platform::state::Scope& scope, QObject* owner);
    ~QtTranslations() override;

private:
    void use(const std::string& lang);

    std::unique_ptr<QTranslator> installed_;
};

}  // namespace corvala
