/*
 * Builds three panels, one for each mode, in a single column and lets follow show one of them at a
 * time. follow runs under watch, reads the transfer providers, derives the mode and hands the
 * values to that mode's show method. Button clicks go the other way: they pass through act to a
 * transfer step that works on the state, and the panels switch only when follow sees the result.
 * The typed number is the one piece of input kept here; the edit writes it and the two start
 * buttons read it.
 */
#include "app/features/calls/screens/transfer_input_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include "app/core/utils/display_values.h"
#include "app/features/calls/screens/fit_text_label.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/calls/state/transfer_steps.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

using enum telvox::PjsipStatusCode;

constexpr int leastHeight = 50;
constexpr int conferenceHeight = 70;
constexpr int conferenceLineWidth = 400;
constexpr int markerWidth = 5;
constexpr int titlePixelSize = 18;
constexpr int smallestNamePixelSize = 12;

// Sized in pixels, not points, so the size does not depend on the screen's logical DPI.
QFont pixelFont(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QLabel* labelIn(const QFont& font) {
    auto* label = styles::plainLabel();
    label->setFont(font);
    return label;
}

// The two buttons of a row share its width up to 200 px each, so that the
// row fits the column beside the details panel.
QPushButton* smallButton() {
    auto* button = new QPushButton;
    // Without focus the button leaves the cursor in the number field when clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// Up to 200 by 20, usable with the given fill, or the theme's raised colour
// when none; grey and deaf to presses otherwise. The sizes go into the style
// sheet, which would otherwise replace them with the theme's.
void paint(QPushButton& button, bool usable, const std::optional<QColor>& fill) {
    const auto& colours = styles::DesignStorage::colors();
    button.setEnabled(usable);
    // QColor::name gives #rrggbb, so a fill's alpha is dropped. With no fill, %1 becomes empty and
    // the rule names no background, which leaves the theme's in place.
    const QString base = QStringLiteral("QPushButton { min-width: 0; max-width: 200px; min-height: 20px; max-height: 20px;"
                                        " padding: 0; font-size: 12px;%1 }"
                                        " QPushButton:disabled { background-color: %2; color: %3; }")
                             .arg(fill ? QStringLiteral(" background-color: %1;").arg(fill->name()) : QString(),
                                  colours.grey().name(), colours.white().name());
    button.setStyleSheet(base);
}

// Lets a line break between any two user-perceived characters of the name.
QString breakableAnywhere(const QString& name) {
    const QChar zeroWidthSpace(0x200B);
    // Starts with a zero-width space and adds one after each character: "Ann" becomes 7 code
    // units, three letters and four break points. An empty name yields the single leading one.
    QString out(zeroWidthSpace);
    // Grapheme boundaries keep a letter and its combining accents, or a surrogate pair, in one
    // piece.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    int start = 0;
    for (int end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        out += name.mid(start, end - start) + zeroWidthSpace;
        start = end;
    }
    return out;
}

// No code means no report yet and is not an error. Trying (100), OK (200) and Accepted (202) are
// not errors either; another code, such as 486, is.
bool isTransferError(std::optional<telvox::PjsipStatusCode> code) {
    return code && *code != pjsipScTrying && *code != pjsipScOk && *code != pjsipScAccepted;
}

QWidget* withMarker(QWidget* content) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // The content gets all the stretch, so the marker keeps its 5 px beside it at any width.
    row->addWidget(content, 1);
    auto* marker = new QWidget;
    marker->setFixedWidth(markerWidth);
    // A plain QWidget does not paint its palette's window colour unless this is set.
    marker->setAutoFillBackground(true);
    QPalette palette = marker->palette();
    palette.setColor(QPalette::Window, styles::DesignStorage::colors().red());
    marker->setPalette(palette);
    row->addWidget(marker);
    return box;
}

}  // namespace

TransferInputField::TransferInputField(platform::state::Scope& scope, const CallState& call, QWidget* parent)
    : QWidget(parent), scope_(scope), callId_(call.callId) {
    // Read before the panels are built, because buildNumberEntry starts the edit with typed_. With
    // unknown details typed_ stays empty and both transfer buttons start disabled.
    const auto known = scope_.read(transferringCallDetailsProvider);
    if (known != CallDetails::unknown()) typed_ = known.number.number;

    setMinimumHeight(leastHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(numberEntry_ = buildNumberEntry());
    column->addWidget(conference_ = buildConference());
    column->addWidget(blindStatus_ = buildBlindStatus());
    // Comes last, because follow writes to the widgets of all three panels whatever the mode.
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) { follow(ref); });
}

QWidget* TransferInputField::buildNumberEntry() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 4, 8, 4);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(transferToNumber_ = labelIn(pixelFont(14, QFont::Bold)));
    numberEdit_ = new QLineEdit(QString::fromStdString(typed_));
    // Connected after the edit got its first text, so this does not run while the two buttons are
    // still null; showNumberEntry dereferences both.
    connect(numberEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        typed_ = text.toStdString();
        showNumberEntry();
    });
    numberRow->addWidget(numberEdit_, 1);
    column->addLayout(numberRow);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addWidget(attendedButton_ = smallButton());
    buttons->addWidget(blindButton_ = smallButton());
    buttons->addStretch();
    // The names by which tests of the whole program reach the controls.
    numberEdit_->setObjectName(QStringLiteral("transferNumber"));
    attendedButton_->setObjectName(QStringLiteral("attendedTransfer"));
    blindButton_->setObjectName(QStringLiteral("blindTransfer"));
    column->addLayout(buttons);
    // The lambda holds this, not a copy of the number, so the step gets typed_ as it stands at the
    // click.
    connect(attendedButton_, &QPushButton::clicked, this, [this] {
        act([this](platform::state::Access& state) {
            startAttendedTransfer(state, callId_, transferTarget(state, typed_),
                                           utils::DialOrigin::user);
        });
    });
    connect(blindButton_, &QPushButton::clicked, this, [this] {
        act([this](platform::state::Access& state) {
            startBlindTransfer(state, callId_, transferTarget(state, typed_));
        });
    });
    return withMarker(content);
}

QWidget* TransferInputField::buildConference() {
    auto* box = new QWidget;
    box->setFixedHeight(conferenceHeight);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 4, 8, 4);
    auto* line = new QWidget;
    line->setMaximumWidth(conferenceLineWidth);
    auto* lineRow = new QHBoxLayout(line);
    lineRow->setContentsMargins(0, 0, 0, 0);
    lineRow->setSpacing(0);
    lineRow->addWidget(conferenceLabel_ = labelIn(pixelFont(titlePixelSize, QFont::Bold)));
    targetName_ = new FitTextLabel(titlePixelSize, smallestNamePixelSize);
    targetName_->setFont(pixelFont(titlePixelSize, QFont::Bold));
    // The name takes the width the title leaves, within the line's 400 px.
    lineRow->addWidget(targetName_, 1);
    column->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addWidget(transferAbonentButton_ = smallButton());
    buttons->addWidget(cancelConferenceButton_ = smallButton());
    buttons->addStretch();
    transferAbonentButton_->setObjectName(QStringLiteral("completeTransfer"));
    cancelConferenceButton_->setObjectName(QStringLiteral("cancelTransfer"));
    column->addLayout(buttons);
    // These steps get only the state and no call id, since the transferring call may be another
    // than this row's.
    connect(transferAbonentButton_, &QPushButton::clicked, this, [this] { act(&transferAbonent); });
    connect(cancelConferenceButton_, &QPushButton::clicked, this, [this] { act(&cancelConference); });
    return box;
}

QWidget* TransferInputField::buildBlindStatus() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 4, 8, 4);
    column->addWidget(transferringTo_ = labelIn(styles::DesignStorage::textStyles().medium14()));
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(0);
    statusRow->addWidget(statusLabel_ = labelIn(pixelFont(titlePixelSize, QFont::Normal)));
    statusRow->addWidget(statusText_ = labelIn(pixelFont(titlePixelSize, QFont::Normal)));
    statusRow->addStretch();
    column->addLayout(statusRow);
    return box;
}

// The four buttons all go through here, so each step runs under the same guard and the same label.
void TransferInputField::act(const std::function<void(platform::state::Access&)>& action) {
    platform::guarded([this, &action] { action(scope_); }, "TransferInputField");
}

void TransferInputField::follow(platform::state::Ref& ref) {
    const auto& texts = ref.watch(textsProvider);
    const bool running = ref.watch(transferringCallProvider).has_value();
    const bool attended = ref.watch(transferTypeProvider) == TransferType::attended;
    // Without a transferring call the type is ignored, so an attended type alone still gives
    // number entry.
    mode_ = !running ? Mode::numberEntry : attended ? Mode::conference : Mode::blindStatus;
    numberEntry_->setVisible(mode_ == Mode::numberEntry);
    conference_->setVisible(mode_ == Mode::conference);
    blindStatus_->setVisible(mode_ == Mode::blindStatus);

    // The texts are set on every run, hidden panels included, so a panel has its captions when its
    // mode comes up.
    transferToNumber_->setText(texts.transferToNumber());
    numberEdit_->setPlaceholderText(texts.enterNumberForTrasnfer());
    attendedButton_->setText(texts.attendedTransferButton());
    blindButton_->setText(texts.blindTransferButton());
    transferAbonentButton_->setText(texts.transferAbonent());
    cancelConferenceButton_->setText(texts.cancelConference());
    // A space stands in for the target's name, which targetName_ shows in its own label next to
    // this one.
    conferenceLabel_->setText(texts.conferenceWithTarget(QStringLiteral(" ")));

    const QString name = QString::fromStdString(ref.watch(transferringCallDetailsProvider).contact.displayName);
    switch (mode_) {
        case Mode::numberEntry:
            showNumberEntry();
            break;
        case Mode::conference: {
            const auto destination = ref.watch(transferDestinationCallProvider);
            // The short circuit keeps an absent destination from being dereferenced; the hand-over
            // button then stays disabled, as it does in any state but confirmed.
            showConference(name, destination && ref.watch(callStateProvider(*destination)).state ==
                                                     telvox::PjsipInvState::pjsipInvStateConfirmed);
            break;
        }
        case Mode::blindStatus: {
            const auto& report = ref.watch(callTransferParamsProvider);
            showBlindStatus(name, report ? std::optional(report->statusCode) : std::nullopt);
            break;
        }
    }
}

// Runs from follow and on each change of the text. Only emptiness is checked: one character
// enables both buttons, and whether the number can be dialled is not judged here.
void TransferInputField::showNumberEntry() {
    const bool typed = !typed_.empty();
    paint(*attendedButton_, typed, styles::DesignStorage::colors().green());
    paint(*blindButton_, typed, std::nullopt);
}

void TransferInputField::showConference(const QString& name, bool destinationConfirmed) {
    const auto& colours = styles::DesignStorage::colors();
    targetName_->setText(breakableAnywhere(name), name);
    paint(*transferAbonentButton_, destinationConfirmed, colours.green());
    paint(*cancelConferenceButton_, true, colours.red());
}

void TransferInputField::showBlindStatus(const QString& name, std::optional<telvox::PjsipStatusCode> statusCode) {
    // A plain read is enough: follow, the one caller, already watches the texts.
    const auto texts = scope_.read(textsProvider);
    transferringTo_->setText(texts.transferringToDest(name));
    // Gets the optional itself, because the pjsipScNull put in below for a missing code would
    // count as an error.
    const bool error = isTransferError(statusCode);
    statusLabel_->setText((error ? texts.newRrrorTransferring() : texts.status()) + QStringLiteral(": "));
    statusText_->setText(utils::sipStatusToString(texts, statusCode.value_or(pjsipScNull)));
    // A style sheet, since the theme's sheet overrides a label's palette.
    statusText_->setStyleSheet(error ? QStringLiteral("color: %1;").arg(styles::DesignStorage::colors().red().name())
                                     : QString());
}

}  // namespace corvala

#include "moc_transfer_input_field.cpp"
