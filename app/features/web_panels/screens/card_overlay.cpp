/*
 * Draws a translucent cover with an animated hourglass above a centred text. present() carries a
 * state onto the overlay: it gives both children one colour, which tells loading from failure, and
 * replaces the text. The hourglass keeps no animation state here; it works out its turn and its
 * sand from phase(), read as a share of the cycle from 0 to 1.
 */
#include "app/features/web_panels/screens/card_overlay.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <chrono>

#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"

namespace corvala {
namespace {

constexpr int hourglassSize = 48;

}  // namespace

Hourglass::Hourglass(QWidget* parent)
    : LoopingIndicator(std::chrono::milliseconds(2000), parent), colour_(styles::DesignStorage::colors().white()) {}

void Hourglass::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

QSize Hourglass::sizeHint() const { return {hourglassSize, hourglassSize}; }

void Hourglass::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    // With the origin in the middle, the glass turns about its waist. At phase 0.75 the turn is
    // 360 * 0.25 = 90 degrees; towards the end it nears 180, where the outline looks as it did at
    // 0.
    painter.translate(width() / 2.0, height() / 2.0);
    // Still for the first half of the cycle, turned over in the second.
    painter.rotate(phase() < 0.5 ? 0 : 360 * (phase() - 0.5));
    const qreal half = side * 0.4;
    const qreal waist = side * 0.05;
    QPainterPath glass;
    glass.moveTo(-half * 0.7, -half);
    glass.lineTo(half * 0.7, -half);
    glass.lineTo(waist, 0);
    glass.lineTo(half * 0.7, half);
    glass.lineTo(-half * 0.7, half);
    glass.lineTo(-waist, 0);
    glass.closeSubpath();
    painter.setPen(QPen(colour_, side / 16));
    painter.drawPath(glass);
    // The sand runs from the upper bulb into the lower one during the still half.
    const qreal run = std::min(1.0, phase() * 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    // For a side of 48, half is 19.2. At phase 0.25 run is 0.5, so the upper surface has sunk from
    // -19.2 to -9.6. At run 1 the shape would be flat at the waist and is not drawn.
    const qreal top = half * run;
    QPainterPath upper;
    upper.moveTo(-half * 0.7 * (1 - run) - waist, -half + top);
    upper.lineTo(half * 0.7 * (1 - run) + waist, -half + top);
    upper.lineTo(waist, 0);
    upper.lineTo(-waist, 0);
    upper.closeSubpath();
    if (run < 1) painter.drawPath(upper);
    QPainterPath lower;
    lower.moveTo(-half * 0.7, half);
    lower.lineTo(half * 0.7, half);
    // The 0.5 lets the sand rise to half the bulb's height at most, narrowing as it rises so that
    // it stays within the walls.
    lower.lineTo(half * 0.7 * (1 - run * 0.5), half * (1 - run * 0.5));
    lower.lineTo(-half * 0.7 * (1 - run * 0.5), half * (1 - run * 0.5));
    lower.closeSubpath();
    painter.drawPath(lower);
}

CardCreationOverlay::CardCreationOverlay(QWidget* parent)
    : QWidget(parent), hourglass_(new Hourglass(this)), text_(styles::plainLabel({}, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addStretch();
    // The alignment keeps the hourglass at its size hint, and the stretches above and below hold
    // the pair in the middle.
    layout->addWidget(hourglass_, 0, Qt::AlignHCenter);
    layout->addWidget(text_);
    layout->addStretch();
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    QFont font = text_->font();
    font.setPixelSize(22);
    font.setWeight(QFont::Black);
    text_->setFont(font);
}

void CardCreationOverlay::present(const WebViewProviderCardNewCardLoadingState& state) {
    isError_ = state.isError;
    const styles::BaseColors& colours = styles::DesignStorage::colors();
    const QColor colour = state.isError ? colours.red() : colours.white();
    hourglass_->setColour(colour);
    // Changes just the text colour in a copy of the palette. It is set on each call, so red does
    // not linger after an error.
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, colour);
    text_->setPalette(palette);
    text_->setText(QString::fromStdString(state.text));
}

QString CardCreationOverlay::text() const { return text_->text(); }

void CardCreationOverlay::paintEvent(QPaintEvent*) {
    QColor shade = styles::DesignStorage::colors().black();
    // 200 of 255 is about 78 % opaque, so what lies beneath still shows faintly.
    shade.setAlpha(200);
    QPainter(this).fillRect(rect(), shade);
}

}  // namespace corvala

#include "moc_card_overlay.cpp"
