/*
 * Builds the app's alert card and opens it over a window through that window's AlertHost.
 * simpleAlert stacks the picture, title, description, the caller's content and the buttons in a
 * card, with sizes and colours from the one shared alertStyle. The card's callbacks are made
 * before the alert exists, so they share a handle that is filled once the host has opened the
 * card. Clicks on the cross and the buttons run their actions through platform::guarded.
 */
#include "app/ui/components/alert.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"

namespace components {
namespace {

using platform::overlays::AlertHandle;

constexpr int cardPadding = 20;
constexpr int buttonHeight = 40;
// Belongs to the button's widget but is neither painted nor clickable; simpleAlert takes it off
// the room it leaves around the buttons.
constexpr int buttonMargin = 6;
constexpr int buttonTextInset = 6;

// The close cross: the picture alone, pressed with the mouse (Escape is the
// keyboard's way out), so it never takes the focus from the alert's controls.
class CrossButton : public QAbstractButton {
public:
    explicit CrossButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("alertClose"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        const int side = alertStyle().crossSize;
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const int side = alertStyle().crossSize;
        // Rendered for the screen's pixel ratio, so the cross stays sharp on scaled displays.
        const QPixmap cross = icons::IconStorage::x16().cross().pixmap(
            {.color = styles::DesignStorage::colors().nearBlack(), .width = side, .height = side},
            devicePixelRatioF());
        QPainter(this).drawPixmap(0, 0, cross);
    }
};

// The rounded background, with the cross floating over the top right corner. The cross is in no
// layout, so the contents do not make room for it by themselves: resizeEvent places it and
// titleLabel keeps clear of it.
class AlertCard : public QWidget {
public:
    explicit AlertCard(std::function<void()> onCross) : cross_(new CrossButton(this)) {
        QObject::connect(cross_, &QAbstractButton::clicked, this,
                         [onCross = std::move(onCross)] { platform::guarded(onCross, "alert cross"); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AlertStyle& style = alertStyle();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(style.background);
        painter.drawRoundedRect(QRectF(rect()), style.radius, style.radius);
    }

    void resizeEvent(QResizeEvent*) override {
        const AlertStyle& style = alertStyle();
        // In a card 340 px wide, inset 10 and size 20 put the cross at x 310, y 10.
        cross_->move(width() - style.crossInset - cross_->width(), style.crossInset);
        // Widgets added to the card after the cross lie above it; without this the title's label,
        // which reaches under the cross, would take its clicks.
        cross_->raise();
    }

private:
    CrossButton* cross_;
};

// A button whose widget is larger than its coloured face by buttonMargin on each side. Painting
// and hit testing both go through face(), so what is seen and what can be pressed stay the same.
class DialogButton : public QAbstractButton {
public:
    DialogButton(const QColor& colour, const QString& text) : colour_(colour) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFont(styles::DesignStorage::textStyles().medium14());
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // A text 30 px wide gives 30 + 2 * (6 + 6) = 54 px by 40 + 2 * 6 = 52 px.
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(text()) + 2 * (buttonTextInset + buttonMargin),
                buttonHeight + 2 * buttonMargin};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(face(), isDown() ? colour_.darker(120) : colour_);
        painter.setPen(styles::DesignStorage::colors().white());
        // At the hinted width of 54 px the face is 42 px and leaves the text its full 30 px; in a
        // narrower button the end of the text gives way to an ellipsis.
        painter.drawText(face().adjusted(buttonTextInset, 0, -buttonTextInset, 0), Qt::AlignCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, face().width() - 2 * buttonTextInset));
    }

    bool hitButton(const QPoint& position) const override { return face().contains(position); }

    // Enter clicks at once and goes no further, so the base class cannot act on the same press
    // again. Other keys, such as Space, keep their usual handling.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    QRect face() const { return rect().marginsRemoved(QMargins(buttonMargin, buttonMargin, buttonMargin, buttonMargin)); }

    QColor colour_;
};

// The label has no parent yet; the layout it is added to gives it one. Its colour is set through
// the palette's WindowText, the role a QLabel draws its text with.
QLabel* wrappedLabel(const QFont& font, const QColor& colour) {
    auto* label = styles::plainLabel();
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The title with the style's line height, which only rich text gives; the
// text goes in escaped, so it still shows as the characters it holds.
QLabel* titleLabel(const QString& title) {
    const AlertStyle& style = alertStyle();
    QLabel* label = wrappedLabel(style.titleFont, style.titleColour);
    label->setTextFormat(Qt::RichText);
    // The title is put in last, so a "%1" within it is not taken for a placeholder. A line height
    // of 1.27 becomes "127%".
    label->setText(QStringLiteral("<div style=\"line-height:%1%; white-space:pre-wrap\">%2</div>")
                       .arg(qRound(style.titleLineHeight * 100))
                       .arg(title.toHtmlEscaped()));
    // Clear of the cross on either side, so that it stays centred.
    const int clearance = style.crossInset + style.crossSize - cardPadding;
    // This comes to 10 + 20 - 20 = 10 px: the cross reaches 30 px into the card, and cardPadding
    // already covers 20 of them.
    label->setContentsMargins(clearance, 0, clearance, 0);
    return label;
}

QLabel* descriptionLabel(const QString& description) {
    const AlertStyle& style = alertStyle();
    QLabel* label = wrappedLabel(style.descriptionFont, style.descriptionColour);
    label->setText(description);
    // An empty label would otherwise collapse; this holds one line of text open.
    if (description.isEmpty()) label->setMinimumHeight(label->fontMetrics().height());
    return label;
}

}  // namespace

// Built on the first call and kept for the life of the program, so later changes to the design's
// colours, fonts or animation time do not reach it.
const AlertStyle& alertStyle() {
    static const AlertStyle style = [] {
        const styles::BaseColors& colours = styles::DesignStorage::colors();
        QFont title = styles::DesignStorage::textStyles().medium22();
        QColor backdrop = colours.black();
        // 0.87 * 255 = 221.85, rounded to an alpha of 222.
        backdrop.setAlpha(qRound(0.87 * 255));
        QFont description = styles::DesignStorage::textStyles().regular14();
        description.setItalic(false);
        return AlertStyle{
            .placement = {.backdrop = backdrop,
                          .insets = QMargins(40, 24, 40, 24),
                          .minimumWidth = 340,
                          .entranceMs = styles::animationMs(200)},
            .background = colours.white(),
            .radius = 3,
            .pictureHeight = 75,
            .crossSize = 20,
            .crossInset = 10,
            .titleFont = title,
            .titleLineHeight = 1.27,
            .titleColour = colours.nearBlack(),
            .titleGap = 15,
            .descriptionGap = 10,
            .descriptionFont = description,
            .descriptionColour = colours.black(),
            .buttonAreaPadding = 20,
            .buttonSpacing = 2,
        };
    }();
    return style;
}

QWidget* getAlertImage(AlertKind kind) {
    const icons::x16x16& set = icons::IconStorage::x16();
    const int height = alertStyle().pictureHeight;
    switch (kind) {
        case AlertKind::error:
            return new icons::SvgIcon(set.message_attention(), {.height = height});
        case AlertKind::info:
            return new icons::SvgIcon(set.message_info(), {.height = height});
        case AlertKind::none:
            break;
    }
    // Null tells simpleAlert to leave out the gap below the picture as well.
    return nullptr;
}

QAbstractButton* dialogButton(const QColor& colour, std::function<void()> action, const QString& text) {
    auto* button = new DialogButton(colour, text);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [action = std::move(action)] { platform::guarded(action, "alert button"); });
    return button;
}

AlertHandle simpleAlert(QWidget& context, const l10n::CorvalaLocalizations& texts, AlertKind kind, const QString& title,
                        const std::optional<QString>& description, AlertOptions options) {
    // Checked before any widget is made or options.content is taken over, so a throw leaves the
    // content with the caller.
    auto* host = platform::overlays::AlertHost::of(&context);
    if (!host) throw std::logic_error("simpleAlert: the calling screen's window has no AlertHost");
    const AlertStyle& style = alertStyle();
    // Filled once the alert is open; the card's actions close it through this.
    auto handle = std::make_shared<AlertHandle>();
    // Wraps a button's action so that the alert closes after it has run. The action may be empty,
    // as for "Cancel" without closeFun. One that throws skips the dismissal, so the alert stays
    // open.
    const auto thenClose = [handle, instant = options.insantCloseOnButtonPress](std::function<void()> action) {
        return [handle, instant, action = std::move(action)] {
            if (action) action();
            if (instant) handle->dismiss();
        };
    };

    // With closeFun given, the cross does not dismiss the alert by itself; closeFun has to do so
    // if it should close.
    auto* card = new AlertCard(options.closeFun ? options.closeFun
                                                : std::function<void()>([handle] { handle->dismiss(); }));
    auto* column = new QVBoxLayout(card);
    // No margins here: the body and the button row each bring their own.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(cardPadding, cardPadding, cardPadding, 0);
    body->setSpacing(0);
    column->addLayout(body);
    if (QWidget* picture = getAlertImage(kind)) {
        body->addWidget(picture, 0, Qt::AlignHCenter);
        body->addSpacing(style.titleGap);
    }
    body->addWidget(titleLabel(title));
    if (description) {
        body->addSpacing(style.descriptionGap);
        body->addWidget(descriptionLabel(*description));
    }
    // Adding it to the layout makes it a child of the card, which then deletes it.
    if (options.content) body->addWidget(options.content);

    const styles::BaseColors& colours = styles::DesignStorage::colors();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(style.buttonSpacing);
    if (options.onOk) {
        QAbstractButton* ok = dialogButton(colours.darkBlue(), thenClose(options.onOk), texts.ok());
        ok->setObjectName(QStringLiteral("alertOk"));
        // Equal stretch lets "Ok" and "Cancel" share the row evenly; a single button fills it.
        buttons->addWidget(ok, 1);
    }
    if (options.cancelButton) {
        QAbstractButton* cancel = dialogButton(colours.grey(), thenClose(options.closeFun), texts.cancel());
        cancel->setObjectName(QStringLiteral("alertCancel"));
        buttons->addWidget(cancel, 1);
    }
    if (buttons->count() > 0) {
        // The buttons' own margins are part of the room around them.
        const int room = style.buttonAreaPadding - buttonMargin;
        // 20 - 6 = 14 px here plus the button's own 6 puts the coloured faces 20 px from the
        // card's edges. Between two faces lie 6 + 2 + 6 = 14 px.
        buttons->setContentsMargins(room, room, room, room);
        column->addLayout(buttons);
    } else {
        // The empty row was never added to the column, so nothing else would delete it. The
        // spacing then stands in for the room below the contents.
        delete buttons;
        column->addSpacing(style.buttonAreaPadding);
    }

    *handle = host->open(card, style.placement);
    return *handle;
}

}  // namespace components
