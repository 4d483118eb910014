#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/features/operator/screens/operator_state_look.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace components {
class ElidedLabel;
}  // namespace components

namespace icons {
class SvgIcon;
}

namespace platform::state {
class Scope;
}

namespace corvala {

class BlinkingLabel;
class CallThemeColumn;
class TransferInputField;

// The call-centre operator's strip of the home screen: the presence state
// with its time, the caller and greeting of a ringing distribution call, the
// buttons of the state and, in after-call work, the call-theme column on the
// right. Below the strip the transfer controls stand while the distribution
// call is in transfer mode. A right click on the strip opens the call's menu
// (it must stand inside a ContextMenuHost).
//
// It is a view of the hub: buttons ask the hub or the call control and the
// strip changes when the hub's state does. Each watched field rebuilds only
// its own part; the buttons are rebuilt only when what they show changes.
// The call-theme state (callThemePanelProvider) lives as long as the panel
// watches it.
class OperatorControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int singleButtonWidth = 165;

    explicit OperatorControl(platform::state::Scope& scope, QWidget* parent = nullptr);

    const OperatorStateLook& look() const { return look_; }
    QString timeText() const;
    // The blinking greeting line, or null while none is shown.
    BlinkingLabel* greeting() const { return greeting_; }
    const std::vector<QPushButton*>& buttons() const { return buttons_; }
    // The transfer controls, or null outside transfer mode.
    TransferInputField* transferField() const { return transferField_; }
    CallThemeColumn* themeColumn() const { return themeColumn_; }
    QWidget* strip() const { return strip_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLook(const OperatorStateLook& look);
    void showGreeting(const std::optional<QString>& greeting);
    void showTransferField(const std::optional<CallState>& call);
    void placeButtons();
    void setButtonRowMargins();

    platform::state::Scope& scope_;
    bool themeColumnShown_ = false;
    QWidget* strip_;
    icons::SvgIcon* stateIcon_;
    components::ElidedLabel* stateText_;
    QLabel* time_;
    QVBoxLayout* greetingSlot_;
    QWidget* buttonBox_;
    QHBoxLayout* buttonRow_;
    QVBoxLayout* stateColumn_;
    CallThemeColumn* themeColumn_;
    QVBoxLayout* transferSlot_;
    OperatorStateLook look_;
    std::optional<QString> greetingText_;
    std::optional<int> transferringCall_;
    BlinkingLabel* greeting_ = nullptr;
    std::vector<QPushButton*> buttons_;
    TransferInputField* transferField_ = nullptr;
};

}  // namespace corvala
