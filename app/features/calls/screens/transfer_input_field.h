#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/core/models/call_records.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::state {
class Access;
class Ref;
class Scope;
}  // namespace platform::state

namespace corvala {

class FitTextLabel;

// The transfer controls under the row of a call in transfer mode. It shows
// the window's one transfer, whichever call's row it stands in, in one of
// three modes chosen at every change: number entry while no transfer runs
// (the two transfer buttons act on this row's call), the conference with the
// target during an attended transfer, and the target with the last status
// the core reported during a blind one. The buttons of a running transfer
// act on the transferring call. The typed number lives with the field and
// starts as the number of a target already known. The steps themselves are
// the call state's (app/features/calls/state/transfer_steps.h).
class TransferInputField : public QWidget {
    Q_OBJECT
public:
    enum class Mode { numberEntry, conference, blindStatus };

    TransferInputField(platform::state::Scope& scope, const CallState& call, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }

    // The parts of each mode, for tests and the tour.
    QLineEdit* numberEdit() const { return numberEdit_; }
    QPushButton* attendedButton() const { return attendedButton_; }
    QPushButton* blindButton() const { return blindButton_; }
    QLabel* conferenceLabel() const { return conferenceLabel_; }
    FitTextLabel* targetName() const { return targetName_; }
    QPushButton* transferAbonentButton() const { return transferAbonentButton_; }
    QPushButton* cancelConferenceButton() const { return cancelConferenceButton_; }
    QLabel* transferringTo() const { return transferringTo_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QLabel* statusText() const { return statusText_; }

private:
    QWidget* buildNumberEntry();
    QWidget* buildConference();
    QWidget* buildBlindStatus();
    void follow(platform::state::Ref& ref);
    void showNumberEntry();
    void showConference(const QString& name, bool destinationConfirmed);
    void showBlindStatus(const QString& name, std::optional<telvox::PjsipStatusCode> statusCode);
    // Runs a transfer step (transfer_steps.h) guarded.
    void act(const std::function<void(platform::state::Access&)>& action);

    platform::state::Scope& scope_;
    int callId_;
    std::string typed_;
    Mode mode_ = Mode::numberEntry;

    QWidget* numberEntry_ = nullptr;
    QWidget* conference_ = nullptr;
    QWidget* blindStatus_ = nullptr;
    QLabel* transferToNumber_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    QPushButton* attendedButton_ = nullptr;
    QPushButton* blindButton_ = nullptr;
    QLabel* conferenceLabel_ = nullptr;
    FitTextLabel* targetName_ = nullptr;
    QPushButton* transferAbonentButton_ = nullptr;
    QPushButton* cancelConferenceButton_ = nullptr;
    QLabel* transferringTo_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* statusText_ = nullptr;
};

}  // namespace corvala
