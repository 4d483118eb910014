/*
 * Shows cards as modal alerts stacked inside one cover over the window. Opening an alert shows the
 * cover and puts a new layer on top of it, which owns the card, places it and animates its
 * entrance. Dismissal, Escape and a press outside the card all end in the layer's close(), which
 * hides it, reports the closing and deletes it later. The cover hides itself once no visible layer
 * is left. Handles hold guarded pointers, so they can outlive their layers.
 */
#include "platform/overlays/alert_host.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

#include "platform/overlays/modal_layer.h"

namespace platform::overlays {
namespace {

// Alerts lie above the window's pages; the loading overlay above them.
constexpr int alertLevel = 1;
constexpr qreal entranceScale = 1.1;

}  // namespace

namespace detail {

// One alert: its backdrop over the whole window and its card in the middle.
class AlertLayer : public ModalLayer {
    Q_OBJECT
public:
    AlertLayer(QWidget& host, QWidget* card, const AlertLook& look)
        : ModalLayer(host), card_(card), look_(look), entrance_(new QVariantAnimation(this)) {
        // Makes the layer the card's owner, so the card is destroyed together with it.
        card_->setParent(this);
        connect(entrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& scale) {
            scale_ = scale.toReal();
            placeCard();
        });
    }

    QWidget* card() const { return card_; }

    void open() {
        show();
        raise();
        if (look_.entranceMs > 0) {
            entrance_->setDuration(look_.entranceMs);
            entrance_->setStartValue(entranceScale);
            entrance_->setEndValue(1.0);
            entrance_->setEasingCurve(QEasingCurve::OutCubic);
            entrance_->start();
        }
        // Without an animation scale_ stays at 1.0, and this call puts the card at its final size.
        placeCard();
    }

    void close() {
        // A handler of closed() may dismiss the alert again; the flag keeps the signal to one
        // emission.
        if (closing_) return;
        closing_ = true;
        // Must come before the signal: AlertHost::closed() counts the layers that are not hidden,
        // and would otherwise still count this one.
        hide();
        emit closed();
        // Deferred, because close() can run inside this layer's own mouse or key handling.
        deleteLater();
    }

signals:
    void closed();

protected:
    void escape() override { close(); }

    QWidget* firstFocus() override {
        // The focus chain is a ring, so the walk ends at the first widget outside the card or back
        // at the card itself.
        for (QWidget* widget = card_->nextInFocusChain(); widget != card_; widget = widget->nextInFocusChain()) {
            if (!card_->isAncestorOf(widget)) break;
            if (widget->isVisibleTo(card_) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
                return widget;
            }
        }
        return nullptr;
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Accepting keeps the press from going on to the parent widget. A press the card ignored
        // also arrives here, but lies within its geometry and closes nothing.
        event->accept();
        if (!card_->geometry().contains(event->position().toPoint())) close();
    }

    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), look_.backdrop); }

    void resizeEvent(QResizeEvent*) override { placeCard(); }

private:
    void placeCard() {
        const QRect room = rect().marginsRemoved(look_.insets);
        // In a window 300 wide the default insets leave 220, so both bounds are 220 and the
        // minimum of 280 gives way. The lower bound can't exceed the upper one, as std::clamp
        // requires, even when the insets leave a negative width.
        const int width = std::clamp(card_->sizeHint().width(), std::min(look_.minimumWidth, room.width()),
                                     std::max(0, room.width()));
        const int asked = card_->hasHeightForWidth() ? card_->heightForWidth(width) : card_->sizeHint().height();
        const int height = std::clamp(asked, 0, std::max(0, room.height()));
        // Only the placed rectangle is scaled, around the centre: a width of 280 starts at 308
        // with a scale of 1.1.
        QRect place(0, 0, qRound(width * scale_), qRound(height * scale_));
        place.moveCenter(room.center());
        card_->setGeometry(place);
    }

    QWidget* card_;
    AlertLook look_;
    QVariantAnimation* entrance_;
    qreal scale_ = 1.0;
    bool closing_ = false;
};

}  // namespace detail

AlertHandle::AlertHandle(detail::AlertLayer* layer) : layer_(layer) {}

void AlertHandle::dismiss() const {
    if (layer_) layer_->close();
}

// A closed layer exists, hidden, until its deferred deletion, so a pointer that is not null does
// not yet mean an open alert.
bool AlertHandle::isOpen() const { return layer_ && !layer_->isHidden(); }

void AlertHandle::onClosed(QObject* receiver, std::function<void()> action) const {
    if (!layer_) return;
    QObject::connect(layer_, &detail::AlertLayer::closed, receiver, std::move(action), Qt::SingleShotConnection);
}

void AlertHandle::closeWith(QObject* owner) const {
    if (!layer_) return;
    // The layer is the context object, so the connection ends with it and the captured pointer is
    // not used after that.
    QObject::connect(owner, &QObject::destroyed, layer_, [layer = layer_.data()] { layer->close(); });
}

QWidget* AlertHandle::card() const { return isOpen() ? layer_->card() : nullptr; }

AlertHost::AlertHost(QWidget& window) : WindowCover(window, alertLevel) {}

AlertHost& AlertHost::install(QWidget& window) {
    if (AlertHost* host = coverOf<AlertHost>(&window)) return *host;
    return *new AlertHost(window);
}

AlertHost* AlertHost::of(const QWidget* widget) { return coverOf<AlertHost>(widget); }

AlertHandle AlertHost::open(QWidget* card, const AlertLook& look) {
    // The host hides when its last alert closes, and a layer can't be visible inside a hidden
    // parent.
    show();
    auto* layer = new detail::AlertLayer(*this, card, look);
    // Connected before the handle exists, so the host runs ahead of the actions added through
    // onClosed(). An action that opens another alert shows the host again.
    connect(layer, &detail::AlertLayer::closed, this, &AlertHost::closed);
    layer->open();
    return AlertHandle(layer);
}

std::vector<AlertHandle> AlertHost::openAlerts() const {
    std::vector<AlertHandle> open;
    // Children are kept in the order they were raised, the top one last.
    for (QObject* child : children()) {
        auto* layer = qobject_cast<detail::AlertLayer*>(child);
        // Layers that have closed remain children until they are deleted.
        if (layer && !layer->isHidden()) open.push_back(AlertHandle(layer));
    }
    return open;
}

void AlertHost::closed() {
    if (openAlerts().empty()) hide();
}

}  // namespace platform::overlays

#include "alert_host.moc"

#include "moc_alert_host.cpp"
