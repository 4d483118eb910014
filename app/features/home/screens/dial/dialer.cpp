/*
 * Lays out the dial page and runs its keypad and the sliding panel of recent calls. A keypad press
 * sends the digit to the confirmed calls and also inserts it into the shared number, which the
 * input field then shows. The panel lies over the controls and is moved by one animation, played
 * forward to open and backward to close. recentsOpen_ records where the panel came to rest, and
 * recentsShownProvider tells the other widgets; both change only when a slide ends or the panel is
 * closed at once.
 */
#include "app/features/home/screens/dial/dialer.h"

#include <QEasingCurve>
#include <algorithm>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include "app/features/calls/screens/call_buttons.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/home/screens/dial/dial_area_keys.h"
#include "app/features/home/screens/dial/dial_number_input.h"
#include "app/features/home/screens/dial/last_entries_display.h"
#include "app/features/home/screens/dial/number_button.h"
#include "app/features/home/screens/dial/recents_shown.h"
#include "app/features/home/screens/dial/volume_control.h"
#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

constexpr int keypadWidth = 128;
constexpr int buttonsApart = 50;

// The emphasized ease-in-out of the slide: a slow start, a fast middle and
// a long settling, as two cubic segments meeting at (1/6, 0.4).
QEasingCurve emphasized() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.05, 0.0), QPointF(0.133333, 0.06), QPointF(0.166666, 0.4));
    curve.addCubicBezierSegment(QPointF(0.208333, 0.82), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

}  // namespace

Dialer::Dialer(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope), input_(new DialNumberInput(scope, [this] { recentsPanelControl(); })) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(styles::DesignStorage::colors().lightGrey().name()));
    column->addWidget(line);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(24, 8, 24, 8);
    fieldRow->addWidget(input_);
    column->addLayout(fieldRow);
    // Must come before the panel is made, since it sets controls_, the area the panel covers.
    column->addWidget(buildControls(), 1);

    // Animation and panel need each other: the panel takes the animation in its constructor, so
    // the animation is made first and gets its target afterwards.
    slide_ = new QPropertyAnimation(this);
    panel_ = new LastEntriesDisplay(scope_, *slide_, controls_);
    slide_->setTargetObject(panel_);
    slide_->setPropertyName("pos");
    slide_->setEasingCurve(emphasized());
    connect(slide_, &QAbstractAnimation::finished, this, &Dialer::slideEnded);
    // The panel is in no layout, so the filter has to fit it to the controls whenever they are
    // resized.
    controls_->installEventFilter(this);

    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const bool keypadShown = ref.watch(dialpadVisibilityProvider);
        keypad_->setVisible(keypadShown);
        microphone_->setShowSlider(keypadShown);
        speaker_->setShowSlider(keypadShown);
    });
    // Hiding the keypad also closes the recent calls, without a slide.
    platform::state::listen(this, scope_, dialpadVisibilityProvider, [this](bool shown) {
        if (!shown) closeRecentsAtOnce();
    });
    // Put off until the event loop runs, so the shared state is not written while the widgets are
    // still being built. With this as context, the call is dropped if the dialer is gone by then.
    QTimer::singleShot(0, this, [this] { scope_.set(recentsShownProvider, false); });
}

QWidget* Dialer::buildControls() {
    controls_ = new QWidget(this);
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(0, 0, 0, 0);
    microphone_ = new VolumeControl(scope_, false, scope_.read(dialpadVisibilityProvider));
    speaker_ = new VolumeControl(scope_, true, scope_.read(dialpadVisibilityProvider));

    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    keypad_ = new QWidget(controls_);
    keypad_->setFixedWidth(keypadWidth);
    auto* keys = new QGridLayout(keypad_);
    keys->setContentsMargins(0, 0, 0, 8);
    keys->setSpacing(0);
    for (int index = 1; index <= 12; ++index) {
        // Indexes run from 1 to 12, three to a row: 5 lands in row 1, column 1, and 11 in row 3,
        // column 1, counting from 0.
        auto* key = new NumberButton(index, [this](const QString& value) { keyPressed(value); }, keypad_);
        key->setObjectName(QStringLiteral("key%1").arg(index));
        keys->addWidget(key, (index - 1) / 3, (index - 1) % 3);
    }
    middle->addWidget(keypad_, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    call_ = new CallControlIcon(scope_, true);
    buttons->addStretch(1);
    buttons->addWidget(call_);
    buttons->addSpacing(buttonsApart);
    buttons->addWidget(new CallControlIcon(scope_, false));
    buttons->addStretch(1);
    middle->addLayout(buttons);
    middle->addStretch(1);

    row->addWidget(microphone_, 1);
    row->addLayout(middle, 2);
    row->addWidget(speaker_, 1);
    return controls_;
}

// The index must be 1 to 12. The key is found by the object name given in buildControls, and for
// another index the search returns null, which is dereferenced here.
NumberButton& Dialer::key(int index) const {
    return *keypad_->findChild<NumberButton*>(QStringLiteral("key%1").arg(index));
}

void Dialer::recentsPanelControl() {
    // Clicks during a slide are ignored: recentsOpen_ still holds the old resting place until the
    // slide ends, so the direction would be chosen wrongly.
    if (slide_->state() == QAbstractAnimation::Running) return;
    const QRect place = openPlace();
    // The start is one full height below the open place: for controls 300 px high, y runs from 300
    // to 0. It is worked out anew for each slide because the controls may have been resized.
    slide_->setStartValue(place.topLeft() + QPoint(0, place.height()));
    slide_->setEndValue(place.topLeft());
    slide_->setDuration(styles::animationMs(300));
    // Start and end stay the same for both ways; closing plays the same path in reverse.
    slide_->setDirection(recentsOpen_ ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
    slide_->start();
}

void Dialer::insertAtCursor(const QString& value) {
    const QString number = QString::fromStdString(scope_.read(dialNumberProvider));
    const int base = scope_.read(dialNumberCursorOffsetProvider).baseOffset;
    // Clamping turns the "no cursor" value -1 into 0 and keeps a stale offset inside the number.
    // For "123" with base 1, the key "5" gives "1523" and the caret 2; with base -1 it gives
    // "5123" and the caret 1.
    const int at = std::clamp(base, 0, static_cast<int>(number.size()));
    scope_.set(dialNumberProvider, (number.left(at) + value + number.mid(at)).toStdString());
    // Set after the number, because the field answers a new number from outside by resetting the
    // cursor handle. The step of one assumes a value of one character.
    scope_.set(dialNumberCursorOffsetProvider, TextSelection{at + 1, at + 1});
    input_->setFocus(Qt::OtherFocusReason);
}

void Dialer::keyPressed(const QString& value) {
    const auto port = scope_.read(callControlPortProvider);
    const std::string digit = value.toStdString();
    for (const int callId : scope_.read(callIdsProvider)) {
        // Calls that are still being set up or are ending get no digit.
        if (scope_.read(callStateProvider(callId)).state != telvox::PjsipInvState::pjsipInvStateConfirmed) continue;
        // Guarded call by call, so trouble with one does not keep the digit from the others.
        platform::guarded([&] { port->dialDtmf(callId, digit); }, "Dialer");
    }
    // Happens once per press, whether or not a call is up.
    platform::guarded([&] { port->playDigit(digit); }, "Dialer");
    insertAtCursor(value);
}

void Dialer::keyPressEvent(QKeyEvent* event) {
    // Stays false if the guarded handler fails, so the key then passes on to the parent widget.
    bool consumed = false;
    platform::guarded([&] { consumed = dialAreaKeyPressed(scope_, *this, *event); }, "Dialer");
    event->setAccepted(consumed);
}

bool Dialer::eventFilter(QObject* watched, QEvent* event) {
    // A running slide is moving the panel itself, so the panel is not repositioned under it.
    if (watched == controls_ && event->type() == QEvent::Resize && slide_->state() != QAbstractAnimation::Running) {
        const QRect place = openPlace();
        // An open panel covers the controls; a closed one waits exactly one height below, ready to
        // slide in.
        panel_->setGeometry(place.translated(0, recentsOpen_ ? 0 : place.height()));
    }
    // The resize is only observed: controls_ still receives it and lays out its children.
    return QWidget::eventFilter(watched, event);
}

void Dialer::closeRecentsAtOnce() {
    // Stopping midway does not emit finished, so slideEnded does not run and the flag, the
    // position and the provider are all set here.
    slide_->stop();
    recentsOpen_ = false;
    const QRect place = openPlace();
    panel_->setGeometry(place.translated(0, place.height()));
    scope_.set(recentsShownProvider, false);
}

void Dialer::slideEnded() {
    // The direction tells which end was reached: forward ends open, backward ends closed.
    recentsOpen_ = slide_->direction() == QAbstractAnimation::Forward;
    scope_.set(recentsShownProvider, recentsOpen_);
}

// In the coordinates of controls_, so the top left is always (0, 0).
QRect Dialer::openPlace() const { return controls_->rect(); }

}  // namespace corvala

#include "moc_dialer.cpp"
