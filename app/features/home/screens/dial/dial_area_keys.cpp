/*
 * Turns Return and Escape into actions on the dial number state, and tells the caller whether to
 * stop handling the key.
 */
#include "app/features/home/screens/dial/dial_area_keys.h"

#include <QKeyEvent>

#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/dialling.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/alert.h"

namespace corvala {

bool dialAreaKeyPressed(platform::state::Scope& scope, QWidget& context, const QKeyEvent& event) {
    // The incoming call is checked first, so Return cannot start a new call while one rings.
    if (scope.read(isOneIncoming) || event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
    if (event.key() == Qt::Key_Return) {
        if (scope.read(dialNumberProvider).empty()) {
            components::simpleAlert(context, scope.read(corvala::textsProvider), components::AlertKind::info,
                                    scope.read(textsProvider).emptyNumberError(), std::nullopt);
            return false;
        }
        dialTypedNumber(scope);
        return true;
    }
    // Clears the shared number, which the field follows, and still falls through to false.
    if (event.key() == Qt::Key_Escape) scope.set(dialNumberProvider, std::string());
    return false;
}

}  // namespace corvala
