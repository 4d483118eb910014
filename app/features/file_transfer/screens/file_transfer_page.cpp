/*
 * Shows one file transfer and sends the user's choices to window 0, which tells its state. The
 * factory asks for the current status and the peer's contact before it makes the page. The
 * constructor builds the widgets, takes up the pushed states and applies the first status; from
 * then on apply alone changes what depends on the state. A click only sends a call: the page looks
 * different once a new status has been pushed, not when the button is pressed.
 */
#include "app/features/file_transfer/screens/file_transfer_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/models/contact_records.h"
#include "app/core/window_protocol/method_dispatch.h"
#include "app/features/file_transfer/screens/file_size_text.h"
#include "app/features/file_transfer/screens/transfer_actions.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"

namespace corvala {

namespace {

using enum FileTransferState;

QString stateName(const l10n::CorvalaLocalizations& texts, FileTransferState state) {
    switch (state) {
        case approving: return texts.fileTransferApproving();
        case connectingToProxy: return texts.fileTransferConnecting();
        case transferring: return texts.fileTransferTransferring();
        case transferred: return texts.fileTransferTransferred();
        case declined: return texts.fileTransferDeclined();
        case error: return texts.fileTransferError();
    }
    // A value not listed above shows as an empty text.
    return {};
}

// The decline action has two labels: it refuses an incoming file that still waits for approval and
// reads as cancel otherwise. A method not matched here gets the folder text, so a new action needs
// a line of its own.
QString actionText(const l10n::CorvalaLocalizations& texts, std::string_view method, bool receiveWaiting) {
    using namespace window_methods;
    if (method == fileTransferApprove.name) return texts.fileTransferAccept();
    if (method == fileTransferDecline.name) return receiveWaiting ? texts.fileTransferDecline() : texts.cancel();
    if (method == fileTransferRepeat.name) return texts.fileTransferRepeat();
    if (method == fileTransferOpenFile.name) return texts.fileTransferOpenFile();
    return texts.fileTransferShowFolder();
}

// method and target live in the coroutine, but link is a reference and must outlive the wait.
// Failures have to end here, as act does not await the result.
QCoro::Task<> call(MainWindowLink& link, window_methods::TargetMethod method, FileTarget target) {
    try {
        auto asked = window_methods::call(link, method, std::move(target));
        co_await std::move(asked);
    } catch (const std::exception&) {
        // Window 0 is closing; this window closes with it.
    }
}

}  // namespace

// name_ is made from target_, not from the moved parameter, so the class must declare target_
// before name_.
FileTransferPage::FileTransferPage(FileTarget target, const std::string& peerName, const FileTransferStatus& status,
                                   l10n::CorvalaLocalizations texts, MainWindowLink& link, QWidget* parent)
    : QWidget(parent),
      target_(std::move(target)),
      texts_(std::move(texts)),
      link_(link),
      direction_(styles::plainLabel({}, this)),
      name_(new components::ElidedLabel(QString::fromStdString(target_.file.name), this)),
      size_(styles::plainLabel({}, this)),
      state_(styles::plainLabel({}, this)),
      error_(styles::plainLabel({}, this)),
      progress_(new QProgressBar(this)),
      buttonRow_(new QWidget(this)) {
    const QString peer = QString::fromStdString(peerName);
    direction_->setText(target_.transferType == FileTransferType::send ? texts_.fileTransferOutgoing(peer)
                                                                       : texts_.fileTransferIncoming(peer));
    QFont nameFont = name_->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.2);
    name_->setFont(nameFont);
    // Cutting the middle keeps the start of the name and its extension in view; the tooltip has
    // the full name.
    name_->setElideMode(Qt::ElideMiddle);
    name_->setToolTip(styles::plainTextTooltip(QString::fromStdString(target_.file.name)));
    size_->setText(fileSizeText(target_.file.size));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(styles::DesignStorage::colors().red().name()));
    progress_->setRange(0, 100);
    progress_->setTextVisible(true);

    auto* buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    // The buttons are made once, for every action there is; apply only sets their text and shows
    // or hides them.
    for (const auto& method : allTransferActions()) {
        auto* button = new QPushButton(buttonRow_);
        button->setObjectName(QString::fromStdString(method.wireName()));
        button->setMinimumWidth(110);
        // The method is captured by value, since the loop variable is gone when a click comes.
        connect(button, &QPushButton::clicked, this, [this, method] { act(method); });
        buttons->addWidget(button);
        // buttonRow_ owns the button as its Qt parent; the map only points to it.
        buttons_.emplace(method.wireName(), button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(8);
    layout->addWidget(direction_);
    layout->addWidget(name_);
    layout->addWidget(size_);
    layout->addSpacing(8);
    layout->addWidget(state_);
    layout->addWidget(progress_);
    layout->addWidget(error_);
    layout->addStretch();
    layout->addWidget(buttonRow_);

    // Only window 0 tells the transfer's state.
    window_methods::MethodDispatch pushed("file-transfer window");
    pushed.serve(window_methods::fileTransferStateChanged, [this](FileTransferStatus status, int from) {
        if (from == 0) apply(status);
    });
    link_.setMethodHandler(pushed.handler());
    // The handler holds this page's pointer, so it must be taken off when the page goes. The
    // lambda uses link and not link_, because the members are already gone when destroyed is
    // emitted; link must therefore outlive the page.
    connect(this, &QObject::destroyed, [&link] { link.setMethodHandler(nullptr); });
    apply(status);
}

// Sets every state-dependent widget anew from the status alone, so the same status may come twice
// and no order of states is assumed.
void FileTransferPage::apply(const FileTransferStatus& status) {
    status_ = status;
    const FileTransferState state = status.transferState;
    state_->setText(stateName(texts_, state));
    progress_->setVisible(state == transferring);
    // The cast drops a fraction, so 99.7 shows as 99 and the bar is not full too early.
    progress_->setValue(static_cast<int>(status.percents));
    // An error without a text leaves only the state line.
    error_->setVisible(state == error && status.fileTransferError);
    error_->setText(QString::fromStdString(status.fileTransferError.value_or("")));
    const bool receiveWaiting = target_.transferType == FileTransferType::recieve && state == approving;
    const auto shown = transferActions(target_.transferType, state);
    for (const auto& [method, button] : buttons_) {
        button->setText(actionText(texts_, method, receiveWaiting));
        // The map's keys are wire names and are compared with name here and in actionText, so the
        // two must be the same text.
        const auto offers = [&wanted = method](const auto& offered) { return offered.name == wanted; };
        button->setVisible(std::ranges::any_of(shown, offers));
    }
}

// Null for a method without a button; a hidden button is still returned.
QPushButton* FileTransferPage::actionButton(const std::string& method) const {
    const auto found = buttons_.find(method);
    return found == buttons_.end() ? nullptr : found->second;
}

void FileTransferPage::act(window_methods::TargetMethod method) {
    // Finished calls are cleared at the next click, so the list does not grow with the number of
    // clicks.
    calls_.remove_if([](const QCoro::Task<>& done) { return done.isReady(); });
    // target_ is copied into the call, as later clicks need it again.
    auto task = call(link_, method, target_);
    if (!task.isReady()) calls_.push_back(std::move(task));
}

// link and parent must outlive both waits. If either request throws, the exception goes to the
// awaiter and no page is made.
QCoro::Task<FileTransferPage*> makeFileTransferPage(FileTarget target, l10n::CorvalaLocalizations texts,
                                                    MainWindowLink& link, QWidget* parent) {
    // target is copied here, because its toId and then the whole of it are used below; only the
    // last use moves it.
    auto asked = window_methods::call(link, window_methods::fileTransferStateRequest, target);
    const FileTransferStatus status = co_await std::move(asked);
    auto named = window_methods::call(link, window_methods::findContactByName, target.toId);
    const Contact peer = co_await std::move(named);
    // The parent owns the new page; with a null parent the caller does.
    co_return new FileTransferPage(std::move(target), peer.displayName, status, std::move(texts), link, parent);
}

}  // namespace corvala

#include "moc_file_transfer_page.cpp"
