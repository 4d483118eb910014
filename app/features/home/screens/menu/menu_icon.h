#pragma once

#include <QToolButton>

#include "app/session/window/menu_key.h"
#include "app/ui/icons/svg_gen_image.h"
#include "platform/state/scope.h"

namespace l10n {
class CorvalaLocalizations;
}

namespace corvala {

// A text of the catalogue, read in the window's current language.
using MenuText = QString (l10n::CorvalaLocalizations::*)() const;

// One list entry of the menu: its image 20 px high, purple while its key is
// the list shown (menuKeyProvider), in its own colours otherwise; a press
// shows its list.
class MenuIcon : public QToolButton {
    Q_OBJECT
public:
    MenuIcon(platform::state::Scope& scope, icons::SvgGenImage image, MenuKey key, MenuText tooltip,
             QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }

private:
    icons::SvgGenImage image_;
    bool selected_ = false;
};

}  // namespace corvala
