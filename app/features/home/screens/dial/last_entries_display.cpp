/*
 * Builds the rows of recent calls and keeps them in step with the dialled calls. A watcher on the
 * texts and on that list calls show, which drops the old rows and builds new ones, unless the
 * slide is running. A click on a row goes through its callback to redial, which starts the closing
 * slide and then dials with the details copied into the row. The slide comes in as a reference and
 * is shared: the panel both reads its state and starts it backwards, so it must live as long as
 * the panel uses it.
 */
#include "app/features/home/screens/dial/last_entries_display.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/features/calls/state/dialling.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

QLabel* textLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = styles::plainLabel(text, parent);
    label->setFont(font);
    return label;
}

void paintText(QLabel& label, const QColor& colour) {
    label.setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

void paintText(components::ElidedLabel& label, const QColor& colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

// A long name is cut with "…" so that the number beside it stays in view.
components::ElidedLabel* nameLabel(const QString& name, QWidget* parent) {
    auto* label = new components::ElidedLabel(name, parent);
    label->setFont(styles::DesignStorage::textStyles().medium14());
    return label;
}

}  // namespace

LastCallEntry::LastCallEntry(std::function<void()> onTap, const QString& name, const QString& number, QWidget* parent)
    : components::HoverContainer(styles::DesignStorage::colors().nearWhite(), 0, parent), onTap_(std::move(onTap)),
      title_(nameLabel(name, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->addWidget(title_, 1);
    row->addWidget(textLabel(number, styles::DesignStorage::textStyles().regular14(), this));
    paintText(*title_, styles::DesignStorage::colors().black());
    connect(this, &HoverContainer::hoverChanged, this, [this](bool hovered) {
        const styles::BaseColors& colours = styles::DesignStorage::colors();
        paintText(*title_, hovered ? colours.purple() : colours.black());
    });
}

// Accepting the left press makes Qt deliver the matching release to this row; a press of another
// button is ignored and goes on to the parent.
void LastCallEntry::mousePressEvent(QMouseEvent* event) { event->setAccepted(event->button() == Qt::LeftButton); }

void LastCallEntry::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the row cancels the tap, since the release still arrives here after the
    // pointer has left.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
}

LastEntriesDisplay::LastEntriesDisplay(platform::state::Scope& scope, QAbstractAnimation& slide, QWidget* parent)
    : QWidget(parent), scope_(scope), slide_(slide), list_(new QWidget), rows_(new QVBoxLayout(list_)),
      close_(new QToolButton(this)) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, styles::DesignStorage::colors().white());
    setPalette(colours);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 4);
    column->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(list_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must come after setWidget, which turns the background fill of its widget on; with both fills
    // off, the panel's white shows through.
    list_->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    column->addWidget(scroll, 1);

    close_->setAutoRaise(true);
    // A click on the tick leaves the keyboard focus where it was.
    close_->setFocusPolicy(Qt::NoFocus);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setIcon(icons::IconStorage::x8().tickDown().icon({.color = styles::DesignStorage::colors().nearBlack(), .height = 8}));
    close_->setIconSize(QSize(8, 8));
    connect(close_, &QToolButton::clicked, this, &LastEntriesDisplay::slideOut);
    column->addWidget(close_, 0, Qt::AlignHCenter);

    // The entries, and the note of an empty list in the language of the moment.
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        // The text itself is read in show; watching it here makes a change of language rebuild the
        // note.
        ref.watch(textsProvider);
        // Watched before the slide is checked, so the panel stays subscribed even when this run
        // shows nothing.
        const auto& entries = ref.watch(lastCallDetailsProvider);
        if (slide_.state() != QAbstractAnimation::Running) show(entries);
    });
}

std::vector<LastCallEntry*> LastEntriesDisplay::rows() const {
    std::vector<LastCallEntry*> found;
    for (int i = 0; i < rows_->count(); ++i) {
        // Stretches have no widget, and the icon and note of an empty list fail the cast, so only
        // real rows are returned, in their order on screen.
        if (auto* row = qobject_cast<LastCallEntry*>(rows_->itemAt(i)->widget())) found.push_back(row);
    }
    return found;
}

// Rebuilds the whole column. takeAt hands over each layout item, which is deleted here at once,
// while its widget is hidden now and destroyed later from the event loop, so a row still inside
// its own mouse handler stays valid.
void LastEntriesDisplay::show(const std::vector<DialledCall>& entries) {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        // A row may be the one whose tap brought this change.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (entries.empty()) {
        // One stretch above and one below centre the icon and note vertically.
        rows_->addStretch(1);
        auto* icon = styles::plainLabel({}, list_);
        icon->setPixmap(icons::IconStorage::x16().main_menu_call_history().pixmap({.height = 16}, devicePixelRatioF()));
        rows_->addWidget(icon, 0, Qt::AlignHCenter);
        auto* note = textLabel(scope_.read(textsProvider).dialNoRecentCalls(), styles::DesignStorage::textStyles().regular14(), list_);
        paintText(*note, styles::DesignStorage::colors().black());
        rows_->addWidget(note, 0, Qt::AlignHCenter);
        icon->show();
        note->show();
        rows_->addStretch(1);
        return;
    }
    // The list holds the newest call last, so it is walked backwards: A, B, C becomes the rows C,
    // B, A.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // Copied into the callback, because the row can outlive the entry it was built from.
        const CallDetails details = entry->details;
        auto* row = new LastCallEntry([this, details] { redial(details); },
                                      QString::fromStdString(details.contact.displayName),
                                      QString::fromStdString(details.number.number), list_);
        rows_->addWidget(row);
        row->show();  // now, not when the layout next runs: a tap may come first
    }
    // Takes up the spare height, so that a few rows stay together at the top.
    rows_->addStretch(1);
}

void LastEntriesDisplay::redial(const CallDetails& details) {
    // The slide starts before the dialling, so if dialling changes the list, the watcher finds the
    // slide running and leaves the rows alone while they move.
    slideOut();
    platform::guarded([&] { dialDetails(scope_, details, utils::DialOrigin::user); }, "LastEntriesDisplay");
}

void LastEntriesDisplay::slideOut() {
    // Setting the direction turns a slide that is already running around from where it is, and
    // start then does nothing; from a standstill, start runs it from its end back to its
    // beginning.
    slide_.setDirection(QAbstractAnimation::Backward);
    slide_.start();
}

}  // namespace corvala

#include "moc_last_entries_display.cpp"
