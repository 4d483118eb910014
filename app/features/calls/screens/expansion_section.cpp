/*
 * Shows a clickable header over a scrolling body. Header clicks and outside callers both go
 * through setExpanded(), which stores the state, shows or hides the body, turns the arrow and only
 * then tells the owner. One event filter serves two widgets: the header for clicks and the body
 * for layout changes that set the scroll area's height.
 */
#include "app/features/calls/screens/expansion_section.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTransform>
#include <algorithm>

#include "app/ui/icons/svg_gen_image.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"

namespace corvala {
namespace {

constexpr int bodyMostHeight = 200;
constexpr int arrowSize = 16;

}  // namespace

ExpansionSection::ExpansionSection(QWidget* parent)
    : QWidget(parent), header_(new QWidget), title_(styles::plainLabel()), arrow_(styles::plainLabel()), scroll_(new QScrollArea) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(12, 6, 12, 6);
    title_->setFont(styles::DesignStorage::textStyles().medium14());
    headerRow->addWidget(title_);
    headerRow->addStretch();
    headerRow->addWidget(arrow_);
    header_->setCursor(Qt::PointingHandCursor);
    header_->installEventFilter(this);
    column->addWidget(header_);

    auto* body = new QWidget;
    bodyLayout_ = new QVBoxLayout(body);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    // Ties the body's minimum and maximum size to those of its layout, so they follow as rows are
    // added and removed.
    bodyLayout_->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // The body takes the height of its rows up to the most; the scroll area
    // alone would keep its own small height.
    body->installEventFilter(this);
    scroll_->setWidget(body);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll_);
    showArrow();
}

void ExpansionSection::setTitle(const QString& title) { title_->setText(title); }

QString ExpansionSection::title() const { return title_->text(); }

void ExpansionSection::setExpanded(bool expanded) {
    // An unchanged value emits nothing, so the owner does not fill or empty the body twice.
    if (expanded == expanded_) return;
    expanded_ = expanded;
    showArrow();
    // Emitted last, so that a handler asking isExpanded() gets the new state.
    emit expandedChanged(expanded);
}

bool ExpansionSection::eventFilter(QObject* watched, QEvent* event) {
    // A layout request reaches the body after its rows change. Rows of 150 px in total give a
    // height of 150, rows of 300 px are held at 200 and scroll. The event is not consumed, so the
    // body still handles it.
    if (watched == scroll_->widget() && event->type() == QEvent::LayoutRequest) {
        scroll_->setFixedHeight(std::min(bodyMostHeight, scroll_->widget()->sizeHint().height()));
    }
    if (watched == header_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        setExpanded(!expanded_);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ExpansionSection::showArrow() {
    scroll_->setVisible(expanded_);
    // The chevron points down; unfolded, it turns up.
    QPixmap chevron = icons::SvgGenImage(QStringLiteral("assets/extra/chevron.svg"))
                          .pixmap({.width = arrowSize, .height = arrowSize}, devicePixelRatioF());
    if (expanded_) chevron = chevron.transformed(QTransform().rotate(180));
    arrow_->setPixmap(chevron);
}

}  // namespace corvala

#include "moc_expansion_section.cpp"
