/*
 * Lays out the operator's strip and keeps it in step with the shared state through four separate
 * watches. The show methods compare new values with those kept from the last time and return early
 * when nothing differs, so widgets are replaced only on a real change. showLook() creates the
 * buttons and leaves their placing to placeButtons(), which also runs when the theme column comes
 * or goes. A press leaves through runOperatorAction(), and the strip itself is redrawn only when a
 * watch reports new state.
 */
#include "app/features/operator/screens/operator_control.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "app/core/utils/display_values.h"
#include "app/features/calls/screens/transfer_input_field.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/operator/screens/blinking_label.h"
#include "app/features/operator/screens/call_theme_column.h"
#include "app/features/operator/screens/call_theme_panel_state.h"
#include "app/features/operator/screens/operator_actions.h"
#include "app/features/operator/screens/operator_panel_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/brand_theme.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

namespace state = platform::state;
using styles::DesignStorage;

constexpr int stripPadding = 16;
constexpr int iconSize = 16;
constexpr int iconToText = 16;
constexpr int buttonsAbove = 16;
constexpr int stateButtonGap = 8;
constexpr int buttonSide = 16;
constexpr int buttonSideBesideThemes = 4;
constexpr int smallButtonPixels = 13;
constexpr qreal readyButtonOpacity = 0.7;

// The object name of an action's button, by which tests of the whole program press it.
QString actionName(OperatorAction action) {
    // The enumerator's value is the index, so the names must stay in the order of OperatorAction:
    // stopCall has the value 6 and takes the seventh name. A new action needs its name at the same
    // position.
    constexpr const char* names[] = {"takeBreak",   "endState",       "readyForCalls", "acceptCall",
                                     "declineCall", "toggleTransfer", "stopCall"};
    return QString::fromLatin1(names[static_cast<std::size_t>(action)]);
}

void paintText(QWidget& widget, const QColor& colour) {
    // Changing a copy of the widget's own palette keeps its other roles; labels draw their text
    // with WindowText.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

// The strip's colours: white text and grey hints on the dark slate.
void paintDark(QWidget& widget) {
    const auto& colours = DesignStorage::colors();
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colours.darkSlate());
    palette.setColor(QPalette::WindowText, colours.white());
    palette.setColor(QPalette::Text, colours.white());
    palette.setColor(QPalette::PlaceholderText, colours.grey());
    widget.setPalette(palette);
    // A child widget does not fill itself with its palette's Window colour unless asked, so
    // without this the dark slate would not be drawn.
    widget.setAutoFillBackground(true);
    widget.setFont(DesignStorage::textStyles().medium14());
}

std::optional<CallState> watchAcdCall(state::Ref& ref) {
    const auto id = ref.watch(panelAcdCallProvider);
    // Watching both the id and that call's record makes the caller's part rebuild when another
    // call becomes current as well as when this one changes.
    if (!id) return std::nullopt;
    return ref.watch(callStateProvider(*id));
}

}  // namespace

// The parts are created without a parent and get one when their layouts are installed below.
// buttonRow_ is built on buttonBox_, so buttonBox_ must stay declared before it.
OperatorControl::OperatorControl(state::Scope& scope, QWidget* parent)
    : QWidget(parent),
      scope_(scope),
      strip_(new QWidget),
      stateIcon_(new icons::SvgIcon(icons::IconStorage::x16().clock(), {.width = iconSize, .height = iconSize})),
      stateText_(new components::ElidedLabel),
      time_(styles::plainLabel()),
      greetingSlot_(new QVBoxLayout),
      buttonBox_(new QWidget),
      buttonRow_(new QHBoxLayout(buttonBox_)),
      stateColumn_(new QVBoxLayout),
      themeColumn_(new CallThemeColumn(scope)),
      transferSlot_(new QVBoxLayout) {
    const auto& colours = DesignStorage::colors();
    paintDark(*this);
    // The strip and the button box are plain widgets, so their context-menu and resize events are
    // picked up in eventFilter().
    strip_->installEventFilter(this);
    buttonBox_->installEventFilter(this);

    // Centred; a long caller's name is cut with "…" inside the strip's padding.
    auto* stateRow = new QHBoxLayout;
    stateRow->setContentsMargins(stripPadding, 0, stripPadding, 0);
    stateRow->setSpacing(iconToText);
    stateRow->addStretch();
    stateRow->addWidget(stateIcon_);
    stateRow->addWidget(stateText_);
    stateRow->addStretch();
    paintText(*time_, colours.grey());
    time_->setAlignment(Qt::AlignHCenter);
    greetingSlot_->setContentsMargins(stripPadding, 0, stripPadding, 0);
    buttonRow_->setSpacing(stateButtonGap);

    stateColumn_->setContentsMargins(0, stripPadding, 0, stripPadding);
    stateColumn_->setSpacing(0);
    stateColumn_->addLayout(stateRow);
    stateColumn_->addWidget(time_);
    stateColumn_->addLayout(greetingSlot_);
    stateColumn_->addSpacing(buttonsAbove);
    stateColumn_->addWidget(buttonBox_);
    stateColumn_->addStretch();

    auto* stripRow = new QHBoxLayout(strip_);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(0);
    // The stretch of 1 gives the state column whatever width the theme column leaves.
    stripRow->addLayout(stateColumn_, 1);
    stripRow->addWidget(themeColumn_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strip_);
    column->addLayout(transferSlot_);

    state::watch(this, scope, [this](state::Ref& ref) {
        // The side margins depend on this flag, so the present buttons are laid out again without
        // being rebuilt.
        themeColumnShown_ = ref.watch(callThemeColumnShownProvider);
        placeButtons();
    });

    state::watch(this, scope, [this](state::Ref& ref) {
        time_->setText(utils::printDuration(std::chrono::seconds(ref.watch(panelStateSecondProvider))));
    });
    state::watch(this, scope, [this](state::Ref& ref) {
        OperatorSituation situation{.presence = ref.watch(panelPresenceProvider),
                                    .readyForCalls = ref.watch(panelReadyForCallsProvider),
                                    .acdCall = watchAcdCall(ref)};
        // The details and the consultation call are looked up by call id, so they are watched only
        // while there is a call; otherwise the caller stays empty and the flag false.
        if (situation.acdCall) {
            situation.caller = callerOf(ref.watch(callDetailsProvider(situation.acdCall->callId)));
            situation.hasTransferDestination =
                ref.watch(ownConsultationCallProvider(situation.acdCall->callId)).has_value();
        }
        showLook(operatorStateLook(situation, ref.watch(textsProvider)));
    });
    state::watch(this, scope, [this](state::Ref& ref) {
        const auto presence = ref.watch(panelPresenceProvider);
        const auto call = watchAcdCall(ref);
        // The greeting needs all three: the word "op_alerting", a current call and a greeting in
        // its record. Once the word becomes "op_connected", none is passed and the line is
        // removed.
        const bool alerting = presence && presence->statusText == "op_alerting";
        showGreeting(alerting && call && call->greeting ? std::optional(QString::fromStdString(*call->greeting))
                                                        : std::nullopt);
        showTransferField(call);
    });
}

QString OperatorControl::timeText() const { return time_->text(); }

bool OperatorControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == strip_ && event->type() == QEvent::ContextMenu) {
        const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
        platform::guarded([&] { openOperatorMenu(*strip_, scope_, at); }, "operator panel menu");
        // The event is consumed even when no menu opened, so a right click on the strip does not
        // go on to a parent widget.
        return true;
    }
    if (watched == buttonBox_ && event->type() == QEvent::Resize) setButtonRowMargins();
    return QWidget::eventFilter(watched, event);
}

void OperatorControl::showLook(const OperatorStateLook& look) {
    // Without this return, every change in a watched value would delete and recreate the buttons,
    // even one that leaves the look the same.
    if (look == look_) return;
    look_ = look;
    stateIcon_->setImage(look.icon);
    stateIcon_->setOptions({.color = look.iconColour, .width = iconSize, .height = iconSize});
    stateText_->setText(look.text);
    paintText(*stateText_, look.textColour);
    for (auto* button : buttons_) delete button;
    buttons_.clear();
    for (std::size_t index = 0; index < look.buttons.size(); ++index) {
        const OperatorButton& spec = look.buttons[index];
        auto* button = new QPushButton(spec.text);
        button->setObjectName(actionName(spec.action));
        // The order in the look matters: the first button is not outlined and the later ones are.
        styles::setOutlined(*button, index > 0);
        if (spec.smallText) {
            QFont font = button->font();
            font.setPixelSize(smallButtonPixels);
            button->setFont(font);
        }
        if (spec.action == OperatorAction::readyForCalls) {
            auto* opacity = new QGraphicsOpacityEffect(button);
            opacity->setOpacity(readyButtonOpacity);
            button->setGraphicsEffect(opacity);
        }
        // The action is copied into the handler because spec refers into the look passed in, which
        // may be gone by the time of a click.
        connect(button, &QPushButton::clicked, this,
                [this, action = spec.action] { runOperatorAction(scope_, action); });
        buttons_.push_back(button);
    }
    placeButtons();
}

// The box, not the button, takes the width: the style sheet sets a button's
// minimum width again whenever the button is polished.
void OperatorControl::placeButtons() {
    while (buttonRow_->count() > 0) delete buttonRow_->takeAt(0);
    // Emptying the row deleted only the layout items, not the buttons. They are added again in the
    // order of buttons_, with equal stretch.
    for (auto* button : buttons_) buttonRow_->addWidget(button, 1);
    if (buttons_.size() == 1) {
        buttonRow_->setContentsMargins(0, 0, 0, 0);
        buttonBox_->setFixedWidth(singleButtonWidth);
        stateColumn_->setAlignment(buttonBox_, Qt::AlignHCenter);
        return;
    }
    setButtonRowMargins();
    // These lines undo the single-button case: setFixedWidth() had set both the minimum and the
    // maximum, and the centring kept the box from filling the column. Without them, going from one
    // button to two would squeeze both into 165 pixels.
    buttonBox_->setMinimumWidth(0);
    buttonBox_->setMaximumWidth(QWIDGETSIZE_MAX);
    stateColumn_->setAlignment(buttonBox_, Qt::Alignment());
}

// Buttons that share a row are equally wide: the pixels that do not divide
// evenly go to the right-hand margin instead of to one of the buttons.
void OperatorControl::setButtonRowMargins() {
    const int count = static_cast<int>(buttons_.size());
    // A single button keeps the zero margins set by placeButtons(), and with no buttons the
    // remainder below would divide by zero.
    if (count < 2) return;
    const int side = themeColumnShown_ ? buttonSideBesideThemes : buttonSide;
    // With a box 301 wide, two buttons and no theme column, 301 - 32 - 8 leaves 261. The remainder
    // 1 makes the right margin 17, and each button gets 130. Beside the theme column the side is
    // 4, so 285 is left, the right margin is 5 and each button gets 142. A box too narrow gives a
    // negative number, which std::max turns into no extra margin.
    const int shared = buttonBox_->width() - 2 * side - (count - 1) * stateButtonGap;
    buttonRow_->setContentsMargins(side, 0, side + std::max(shared, 0) % count, 0);
}

void OperatorControl::showGreeting(const std::optional<QString>& greeting) {
    if (greeting == greetingText_) return;
    greetingText_ = greeting;
    delete greeting_;
    // Cleared before the early return, so greeting() gives null and not a deleted label when there
    // is no new text.
    greeting_ = nullptr;
    if (!greeting) return;
    const auto& colours = DesignStorage::colors();
    greeting_ = new BlinkingLabel(*greeting, colours.darkSlate(), colours.grey());
    greeting_->setFont(DesignStorage::textStyles().medium22());
    greeting_->setAlignment(Qt::AlignHCenter);
    greetingSlot_->addWidget(greeting_);
}

void OperatorControl::showTransferField(const std::optional<CallState>& call) {
    // Only the id of a transferring call is compared. Other changes in the record of call 7 keep
    // its field as it is, while call 8 entering transfer mode, or call 7 leaving it, replaces or
    // removes the field.
    const std::optional<int> transferring = call && call->isTransferring ? std::optional(call->callId) : std::nullopt;
    if (transferring == transferringCall_) return;
    transferringCall_ = transferring;
    delete transferField_;
    transferField_ = nullptr;
    if (!call || !transferring) return;
    transferField_ = new TransferInputField(scope_, *call);
    // The window's style sheet gives line edits their colour, and labels
    // under it, the target's name among them, do not take the panel's
    // palette: say white here too.
    transferField_->setStyleSheet(QStringLiteral("QLabel, QLineEdit, corvala--FitTextLabel { color: %1; }")
                                      .arg(DesignStorage::colors().white().name()));
    transferSlot_->addWidget(transferField_);
}

}  // namespace corvala

#include "moc_operator_control.cpp"
