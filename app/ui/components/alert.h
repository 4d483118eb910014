#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>

#include "app/core/l10n/corvala_localizations.h"
#include "platform/overlays/alert_host.h"

class QAbstractButton;
class QWidget;

namespace components {

// Chooses the alert's picture.
enum class AlertKind { error, info, none };

// The one look of every alert of the app.
struct AlertStyle {
    platform::overlays::AlertLook placement;
    QColor background;
    int radius;
    int pictureHeight;
    int crossSize;
    // From the card's top and right edges to the cross.
    int crossInset;
    QFont titleFont;
    qreal titleLineHeight;
    QColor titleColour;
    int titleGap;        // from the picture (or the top) to the title
    int descriptionGap;  // from the title to the description
    QFont descriptionFont;
    QColor descriptionColour;
    int buttonAreaPadding;
    int buttonSpacing;
};

const AlertStyle& alertStyle();

// The picture of the kind, 75 px high: the attention mark for errors, the
// information mark for notices; null for any other kind. The caller owns it.
QWidget* getAlertImage(AlertKind kind);

// A filled button 40 px high with square corners and no border, 6 px of
// margin around it, its text white and centred with 6 px inside on either
// side. A click, or Enter while it has the focus, runs the action.
QAbstractButton* dialogButton(const QColor& colour, std::function<void()> action, const QString& text);

struct AlertOptions {
    // Adds "Cancel", which runs closeFun (when given), then closes the alert
    // when insantCloseOnButtonPress.
    bool cancelButton = false;
    // Also what the close cross runs instead of closing the alert.
    std::function<void()> closeFun{};
    // Below the description; taken over.
    QWidget* content = nullptr;
    bool insantCloseOnButtonPress = true;
    // Adds "Ok", which runs it, then closes the alert when insantCloseOnButtonPress.
    std::function<void()> onOk{};
};

// Shows an alert over the window of `context` (which must have its
// AlertHost) and returns at once. Title and description are shown as plain
// text; no description: no line, an empty one: an empty line. "Ok" and
// "Cancel" are taken from the texts. Without buttons, the cross, a press
// on the backdrop and Escape close it; a press on the backdrop and Escape
// never run onOk or closeFun. Throws std::logic_error for a window without
// an AlertHost.
platform::overlays::AlertHandle simpleAlert(QWidget& context, const l10n::CorvalaLocalizations& texts, AlertKind kind,
                                            const QString& title, const std::optional<QString>& description,
                                            AlertOptions options = {});

}  // namespace components
