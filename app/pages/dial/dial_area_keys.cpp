/*
 * Handles Return and Escape for the dial area, working on the number held in dialNumberProvider.
 * The result is true just when a call was dialled.
 */
#include "app/pages/dial/dial_area_keys.h"

#include <QKeyEvent>

#include "app/calls/main_screen.h"
#include "app/components/alert.h"
#include "app/components/dialling.h"
#include "app/instance/instance_handles.h"
#include "app/sip/sip_state.h"

namespace corvala {

bool dialAreaKeyPressed(platform::state::Scope& scope, QWidget& context, const QKeyEvent& event) {
    // Auto-repeat is dropped so that holding Return cannot dial again and again; an incoming call
    // blocks both keys.
    if (scope.read(isOneIncoming) || event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
    if (event.key() == Qt::Key_Return) {
        if (scope.read(dialNumberProvider).empty()) {
            components::simpleAlert(context, scope, components::AlertKind::info,
                                    scope.read(textsProvider).emptyNumberError(), std::nullopt);
            return false;
        }
        components::dialTypedNumber(scope);
        return true;
    }
    // Clears the typed number yet still returns false.
    if (event.key() == Qt::Key_Escape) scope.set(dialNumberProvider, std::string());
    return false;
}

}  // namespace corvala
