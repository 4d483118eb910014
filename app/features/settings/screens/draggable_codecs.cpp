/*
 * Shows the codecs as rows that can be ticked and dragged by their handles, and writes the outcome
 * back as priorities. A tick or a drop changes the codecs, a change of the box schedules a build,
 * and the build reads the box again and replaces the rows. shown_, rows_ and dragged_ share one
 * indexing, the row numbers of the last build, so a build renews them together.
 */
#include "app/features/settings/screens/draggable_codecs.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/features/settings/screens/codec_order.h"
#include "app/features/settings/screens/codec_source.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/codec_list.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/scope.h"

namespace corvala::settings_pages {
namespace {
constexpr int handleSize = 16;
constexpr int rowHeight = 36;
}  // namespace

DraggableCodec::DraggableCodec(const AppCodec& codec, bool dragging, int position, QWidget* parent)
    : QWidget(parent), box_(new QCheckBox), handle_(styles::plainLabel()), position_(position) {
    setObjectName(QStringLiteral("codec_%1").arg(QString::fromStdString(codec.codecId)));
    setFixedHeight(rowHeight);
    // A QWidget subclass paints a style sheet's background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setDragging(dragging);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    box_->setChecked(codec.priority != 0);
    row->addWidget(box_);
    auto* name = styles::plainLabel(getCodecName(codec.codecId));
    name->setFont(styles::DesignStorage::textStyles().regular14());
    row->addWidget(name, 1);
    handle_->setPixmap(icons::IconStorage::x16().sort().pixmap({.width = handleSize, .height = handleSize},
                                                               devicePixelRatioF()));
    handle_->setCursor(Qt::OpenHandCursor);
    row->addWidget(handle_);
}

// Qt style sheets write :: as --, so the selector must follow any renaming of the class or its
// namespaces.
void DraggableCodec::setDragging(bool dragging) {
    // Raised under the pointer, with the grabbing hand over the whole row.
    setStyleSheet(dragging ? QStringLiteral("corvala--settings_pages--DraggableCodec { background: palette(base); "
                                            "border: 1px solid palette(mid); border-radius: 4px; }")
                           : QString());
    if (dragging) {
        setCursor(Qt::ClosedHandCursor);
    } else {
        unsetCursor();
    }
}

DraggableCodecs::DraggableCodecs(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent),
      source_(scope.read(codecSourceProvider)),
      list_(new QVBoxLayout),
      warning_(styles::plainLabel(scope.read(textsProvider).codecsSettingsNoSelected())),
      dropMark_(new QFrame(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    column->addLayout(list_);
    warning_->setObjectName(QStringLiteral("noCodecsWarning"));
    warning_->setWordWrap(true);
    warning_->setStyleSheet(
        QStringLiteral("color: %1;").arg(styles::DesignStorage::colors().red().name()));
    column->addWidget(warning_);
    column->addStretch(1);
    dropMark_->setFrameShape(QFrame::HLine);
    dropMark_->setLineWidth(2);
    dropMark_->setForegroundRole(QPalette::Highlight);
    dropMark_->hide();
    watching_ = source_->codecs.box().watch([this](const store::BoxEvent&) { scheduleBuild(); });
    build();
}

void DraggableCodecs::scheduleBuild() {
    // One build after a burst of writes (a reorder saves every codec).
    if (std::exchange(buildDue_, true)) return;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the build, so a write that arrives during it schedules another one.
        buildDue_ = false;
        build();
    });
}

// A drag in progress ends here, since dragged_ is an index into the rows being replaced. Late
// mouse events of an old handle then match no row in eventFilter() and pass through.
void DraggableCodecs::build() {
    for (auto* row : rows_) row->deleteLater();
    rows_.clear();
    dragged_.reset();
    dropMark_->hide();
    shown_ = codecsInListOrder(source_->codecs.values());
    for (std::size_t index = 0; index < shown_.size(); ++index) {
        const auto codec = shown_[index];
        auto* row = new DraggableCodec(*codec, false, static_cast<int>(index));
        list_->addWidget(row);
        rows_.push_back(row);
        row->handle().installEventFilter(this);
        // Connected after the row's constructor has set the tick, so filling the list writes
        // nothing.
        connect(&row->checkBox(), &QCheckBox::toggled, this, [this, codec, index](bool on) {
            codec->changePrio(on ? enabledCodecPriority(static_cast<std::int64_t>(index)) : 0, *source_->engine);
        });
    }
    // all_of is true for an empty list, so the warning also shows when there are no codecs.
    warning_->setVisible(std::ranges::all_of(shown_, [](const auto& codec) { return codec->priority == 0; }));
}

// Counts the rows whose middle lies above y. With three rows of 36 pixels from y 0 the middles are
// 17, 53 and 89, so y 60 gives gap 2 and y 100 gives gap 3.
int DraggableCodecs::gapAt(int y) const {
    int gap = 0;
    for (auto* row : rows_) {
        if (row->geometry().center().y() < y) ++gap;
    }
    return gap;
}

// Runs the drag from the handles' mouse events: a left press picks the row, moves place the mark,
// the release drops. The handle that took the press keeps receiving the moves and the release
// wherever the pointer goes, so positions are mapped from global coordinates into this widget's,
// the ones gapAt() compares.
bool DraggableCodecs::eventFilter(QObject* watched, QEvent* event) {
    const auto row = std::ranges::find_if(rows_, [watched](DraggableCodec* row) { return &row->handle() == watched; });
    if (row == rows_.end()) return QWidget::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse) return QWidget::eventFilter(watched, event);
    const int y = mapFromGlobal(mouse->globalPosition().toPoint()).y();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton) return false;
            dragged_ = static_cast<int>(row - rows_.begin());
            (*row)->setDragging(true);
            return true;
        case QEvent::MouseMove: {
            if (!dragged_) return false;
            const int gap = gapAt(y);
            // The gap below the last row has no row after it, so the mark takes the last row's
            // bottom edge.
            const int markY = gap < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(gap)]->y()
                                                                    : rows_.back()->geometry().bottom();
            dropMark_->setGeometry(0, markY - 1, width(), 2);
            dropMark_->show();
            dropMark_->raise();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!dragged_) return false;
            const int from = *std::exchange(dragged_, std::nullopt);
            dropMark_->hide();
            drop(from, gapAt(y));
            return true;
        }
        default: return false;
    }
}

// The gap is counted with the dragged row still in place: row 0 released within its own height
// gives 0 or 1.
void DraggableCodecs::drop(int from, int to) {
    recalculatePrios(afterDrop(shown_, from, to), source_->codecs, *source_->engine);
    // The box may not change (a drop in place), and the row must lose its drag look.
    scheduleBuild();
}

}  // namespace corvala::settings_pages

#include "moc_draggable_codecs.cpp"
