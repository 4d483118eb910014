#pragma once

#include <QString>
#include <QWidget>

#include "app/l10n/corvala_localizations.h"

namespace platform::state {
class Scope;
}

namespace corvala {

// Stands in, under the page's own class name (its objectName), for a page
// whose screen has not been built yet: it shows that name and the page's
// title in the window's language.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    using TitleOf = QString (l10n::CorvalaLocalizations::*)() const;

    PlaceholderPage(platform::state::Scope& scope, const QString& pageName, TitleOf title, QWidget* parent = nullptr);
};

}  // namespace corvala
