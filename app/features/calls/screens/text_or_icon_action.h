#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <limits>
#include <optional>

#include "app/core/models/call_records.h"
#include "app/ui/icons/svg_gen_image.h"

namespace platform::state {
class Scope;
}

namespace components {
class SafeTileQueryString;
}  // namespace components

namespace corvala {

// What a TextOrIconWithAction shows and does.
struct TextOrIconAction {
    CallDetails details{};
    QColor hoverColor{};
    QColor normalColor{};
    // The text's font size or the icon's height, in pixels.
    qreal size = 14;
    std::optional<QString> text{};
    std::optional<QString> tooltip{};
    std::optional<icons::SvgGenImage> icon{};
    qreal maxWidth = std::numeric_limits<qreal>::infinity();
    std::function<void()> onTap{};
    // Highlighted in the text.
    QString query{};
    QFont::Weight weight = QFont::Medium;
};

// The text (with the query highlighted, the rest in the colour) or, without
// a text, the icon tinted in the colour at the size as its height.
class TexOrActionBody : public QWidget {
    Q_OBJECT
public:
    TexOrActionBody(const TextOrIconAction& look, const QColor& colour, QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    const QColor& colour() const { return colour_; }
    // Another text and query, or another icon, of the same kind as before.
    void setLook(const TextOrIconAction& look);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<icons::SvgGenImage> icon_;
    int iconHeight_;
    components::SafeTileQueryString* text_ = nullptr;
    qreal size_;
    QFont::Weight weight_;
    QColor colour_;
};

// A text or an icon that dials: a tap runs onTap, or, without one, sets
// outgoingCallDetailsProvider to the details and places a call to their
// number in the signed-in domain through the call-control port. It is at
// most maxWidth wide and shows the pointing hand; while the pointer is over
// it the body takes the hover colour. The tooltip, plain text, shows 10 px
// above it. Throws std::invalid_argument("Either text or icon must not be
// null") when given neither.
class TextOrIconWithAction : public QWidget {
    Q_OBJECT
public:
    TextOrIconWithAction(platform::state::Scope& scope, TextOrIconAction action, QWidget* parent = nullptr);

    const QColor& currentColor() const { return body_->colour(); }
    // Shows and does what another action says; it has a text where this one
    // had one, else an icon. A list reuses its rows this way.
    void setAction(TextOrIconAction action);

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void tap();
    void showTooltip();
    void limitWidth();

    platform::state::Scope& scope_;
    TextOrIconAction action_;
    TexOrActionBody* body_ = nullptr;
    bool pressed_ = false;
};

}  // namespace corvala
