/*
 * Dims a window and paints a box in its middle, holding either a spinner with an optional status
 * or a plain message that goes away after a time. The overlay decides when to appear and runs the
 * message timer, while its mask keeps the text and mode and does the painting. Both kinds of
 * display go through present(), and dismiss() undoes either. A looping animation serves as the
 * spinner's clock: each change repaints the mask, which works out the size of the squares from the
 * current value.
 */
#include "platform/overlays/loading_overlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>
#include <array>
#include <cmath>

#include "platform/overlays/modal_layer.h"

namespace platform::overlays {
namespace {

constexpr int loadingLevel = 2;
constexpr int turnMs = 1300;
constexpr int gridSize = 40;
constexpr int boxPadding = 15;
constexpr int textGap = 10;
constexpr int boxRadius = 5;
constexpr int textWidthLimit = 280;
const QColor maskColour(0, 0, 0, 128);

// The delay of each square, in turns, row by row: the wave runs from the
// bottom left corner to the top right one.
constexpr std::array<qreal, 9> squareDelays = {0.2, 0.3, 0.4, 0.1, 0.2, 0.3, 0.0, 0.1, 0.2};

// Size of a square at `phase` of its turn: full, shrinking to nothing by
// 35 %, full again by 70 %, then resting.
qreal squareScale(qreal phase) {
    // The pieces meet without a jump: both give 0 at 0.35 and 1 at 0.7. Halfway through the
    // shrinking, at 0.175, the scale is 0.5.
    if (phase < 0.35) return 1.0 - phase / 0.35;
    if (phase < 0.7) return (phase - 0.35) / 0.35;
    return 1.0;
}

}  // namespace

class LoadingMask : public ModalLayer {
public:
    explicit LoadingMask(QWidget& cover) : ModalLayer(cover), turn_(new QVariantAnimation(this)) {
        turn_->setStartValue(0.0);
        turn_->setEndValue(1.0);
        turn_->setDuration(turnMs);
        // A count of -1 loops until the animation is stopped.
        turn_->setLoopCount(-1);
        connect(turn_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    void present(const QString& text, bool spinning) {
        text_ = text;
        spinning_ = spinning;
        if (spinning_) {
            // Starting an animation that already runs does nothing, so a new status does not make
            // the spinner jump.
            turn_->start();
        } else {
            turn_->stop();
        }
        update();
    }

    // Ends the endless loop, which would otherwise go on ticking behind a hidden mask.
    void stop() { turn_->stop(); }

    const QString& text() const { return text_; }
    bool spinning() const { return spinning_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), maskColour);
        const QRect box = boxRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(box, boxRadius, boxRadius);
        QRect inside = box.adjusted(boxPadding, boxPadding, -boxPadding, -boxPadding);
        if (spinning_) {
            paintGrid(painter, QRect(inside.center().x() - gridSize / 2, inside.top(), gridSize, gridSize));
            // Moves the top of the text below the grid by the same 40 + 10 pixels that boxRect()
            // adds to the height; the two must change together.
            inside.setTop(inside.top() + gridSize + textGap);
        }
        if (!text_.isEmpty()) {
            painter.setPen(Qt::white);
            painter.drawText(inside, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text_);
        }
    }

private:
    QRect textRect() const {
        if (text_.isEmpty()) return {};
        // Wraps at 280 pixels; the great height only leaves room for as many lines as the text
        // needs. The flags have to wrap as paintEvent() does, or the text would not fit its box.
        return fontMetrics().boundingRect(QRect(0, 0, textWidthLimit, 10000), Qt::AlignHCenter | Qt::TextWordWrap,
                                          text_);
    }

    // Sizes the box around its contents. A spinner alone gives 40 + 2 * 15, a box 70 pixels
    // square; with a text of 100 by 17 it becomes 130 wide and 17 + 50 + 30 = 97 high.
    QRect boxRect() const {
        const QRect textBox = textRect();
        int width = textBox.width();
        int height = textBox.height();
        if (spinning_) {
            width = std::max(width, gridSize);
            height += gridSize + (text_.isEmpty() ? 0 : textGap);
        }
        QRect box(0, 0, width + 2 * boxPadding, height + 2 * boxPadding);
        box.moveCenter(rect().center());
        return box;
    }

    void paintGrid(QPainter& painter, const QRect& grid) const {
        const qreal cell = grid.width() / 3.0;
        const qreal turn = turn_->currentValue().toReal();
        painter.setBrush(Qt::white);
        for (int index = 0; index < 9; ++index) {
            // Adding 1 keeps the remainder from going negative: at turn 0.1 a square delayed by
            // 0.4 is at phase 0.7, the end of its previous round.
            const qreal phase = std::fmod(turn - squareDelays[index] + 1.0, 1.0);
            const qreal side = cell * squareScale(phase);
            // Index 5 is column 2 of row 1. Squares shrink around the centre of their cell, so the
            // grid keeps its place.
            const QPointF centre(grid.left() + cell * (index % 3 + 0.5), grid.top() + cell * (index / 3 + 0.5));
            painter.drawRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
        }
    }

    QVariantAnimation* turn_;
    QString text_;
    bool spinning_ = false;
};

LoadingOverlay::LoadingOverlay(QWidget& window) : WindowCover(window, loadingLevel), mask_(new LoadingMask(*this)) {}

LoadingOverlay& LoadingOverlay::install(QWidget& window) {
    if (LoadingOverlay* overlay = coverOf<LoadingOverlay>(&window)) return *overlay;
    return *new LoadingOverlay(window);
}

LoadingOverlay* LoadingOverlay::of(const QWidget* widget) { return coverOf<LoadingOverlay>(widget); }

void LoadingOverlay::show(const QString& status) {
    // The timer of an earlier message would otherwise dismiss this status while the work still
    // goes on.
    messageTimer_.cancel();
    present(status, true);
}

void LoadingOverlay::showMessage(const QString& text) {
    present(text, false);
    messageTimer_ = scheduler().singleShot(messageTime, [this] { dismiss(); });
}

void LoadingOverlay::dismiss() {
    messageTimer_.cancel();
    mask_->stop();
    mask_->hide();
    hide();
}

void LoadingOverlay::present(const QString& text, bool spinning) {
    mask_->present(text, spinning);
    // The show() declared in this class hides the one of QWidget and itself calls present(), so
    // visibility is set directly.
    setVisible(true);
    raise();
    mask_->show();
}

// Tells whether the overlay was hidden explicitly, so it can be true while the window itself is
// not on screen.
bool LoadingOverlay::isShowing() const { return !isHidden(); }

// The mask keeps its last text after a dismissal, which is why the visibility is checked first.
QString LoadingOverlay::text() const { return isShowing() ? mask_->text() : QString(); }

bool LoadingOverlay::isSpinning() const { return isShowing() && mask_->spinning(); }

}  // namespace platform::overlays

#include "moc_loading_overlay.cpp"
