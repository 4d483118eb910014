#pragma once

#include <QWidget>

#include <QCoro/QCoroTask>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/models/file_transfer/file_transfer_records.h"
#include "app/core/window_protocol/main_window_link.h"
#include "app/core/window_protocol/window_methods.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace components {
class ElidedLabel;
}

namespace corvala {

// The root page of a file-transfer window: direction and peer, file name and
// size, the state with its progress or reason, and the buttons of the state.
// The transfer lives in window 0; the page shows the status window 0 pushes
// and asks window 0 to act. Texts stay in the language of the window's start:
// those it is given.
class FileTransferPage : public QWidget {
    Q_OBJECT
public:
    FileTransferPage(FileTarget target, const std::string& peerName, const FileTransferStatus& status,
                     l10n::CorvalaLocalizations texts, MainWindowLink& link, QWidget* parent = nullptr);

    const FileTransferStatus& status() const { return status_; }
    // The button of the method named so (its object name is the method's name).
    QPushButton* actionButton(const std::string& method) const;
    QLabel& directionText() const { return *direction_; }
    components::ElidedLabel& nameText() const { return *name_; }
    QLabel& sizeText() const { return *size_; }
    QLabel& stateText() const { return *state_; }
    QLabel& errorText() const { return *error_; }
    QProgressBar& progress() const { return *progress_; }

private:
    void apply(const FileTransferStatus& status);
    void act(window_methods::TargetMethod method);

    FileTarget target_;
    FileTransferStatus status_;
    l10n::CorvalaLocalizations texts_;
    MainWindowLink& link_;
    QLabel* direction_;
    components::ElidedLabel* name_;
    QLabel* size_;
    QLabel* state_;
    QLabel* error_;
    QProgressBar* progress_;
    QWidget* buttonRow_;
    std::map<std::string, QPushButton*> buttons_;
    std::list<QCoro::Task<>> calls_;
};

// Asks window 0 for the transfer's status and its peer, then builds the page.
QCoro::Task<FileTransferPage*> makeFileTransferPage(FileTarget target, l10n::CorvalaLocalizations texts,
                                                    MainWindowLink& link, QWidget* parent);

}  // namespace corvala
