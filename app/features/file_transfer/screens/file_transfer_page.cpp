#include "app/features/file_transfer/screens/file_transfer_page.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/models/contact_records.h"
#include "app/features/file_transfer/screens/file_size_text.h"
#include "app/features/file_transfer/screens/transfer_actions.h"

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
    return {};
}

QString actionText(const l10n::CorvalaLocalizations& texts, const std::string& method, bool receiveWaiting) {
    if (method == "fileTransferApprove") return texts.fileTransferAccept();
    if (method == "fileTransferDecline") return receiveWaiting ? texts.fileTransferDecline() : texts.cancel();
    if (method == "fileTransferRepeat") return texts.fileTransferRepeat();
    if (method == "fileTransferOpenFile") return texts.fileTransferOpenFile();
    return texts.fileTransferShowFolder();
}

QLabel* plainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QCoro::Task<> call(MainWindowLink& link, std::string method, std::string arg) {
    try {
        co_await link.invoke(std::move(method), std::move(arg));
    } catch (const std::exception&) {
        // Window 0 is closing; this window closes with it.
    }
}

}  // namespace

FileTransferPage::FileTransferPage(FileTarget target, const std::string& peerName, const FileTransferStatus& status,
                                   l10n::CorvalaLocalizations texts, MainWindowLink& link, QWidget* parent)
    : QWidget(parent),
      target_(std::move(target)),
      texts_(std::move(texts)),
      link_(link),
      direction_(plainLabel(this)),
      name_(plainLabel(this)),
      size_(plainLabel(this)),
      state_(plainLabel(this)),
      error_(plainLabel(this)),
      progress_(new QProgressBar(this)),
      buttonRow_(new QWidget(this)) {
    const QString peer = QString::fromStdString(peerName);
    direction_->setText(target_.transferType == FileTransferType::send ? texts_.fileTransferOutgoing(peer)
                                                                       : texts_.fileTransferIncoming(peer));
    QFont nameFont = name_->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.2);
    name_->setFont(nameFont);
    name_->setMinimumWidth(1);
    name_->setToolTip(QString::fromStdString(target_.file.name).toHtmlEscaped());
    size_->setText(fileSizeText(target_.file.size));
    error_->setWordWrap(true);
    error_->setStyleSheet("color: #C62828;");
    progress_->setRange(0, 100);
    progress_->setTextVisible(true);

    auto* buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    for (const std::string method : {"fileTransferApprove", "fileTransferDecline", "fileTransferRepeat",
                                     "fileTransferOpenFile", "fileTransferShowFolder"}) {
        auto* button = new QPushButton(buttonRow_);
        button->setObjectName(QString::fromStdString(method));
        button->setMinimumWidth(110);
        connect(button, &QPushButton::clicked, this, [this, method] { act(method); });
        buttons->addWidget(button);
        buttons_.emplace(method, button);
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

    link_.setMethodHandler([this](platform::multiwindow::MethodCall pushed) -> QCoro::Task<nlohmann::ordered_json> {
        if (pushed.fromWindowId == 0 && pushed.method == "fileTransferStateChanged") {
            apply(FileTransferStatus::fromJson(nlohmann::ordered_json::parse(pushed.arg)));
        }
        co_return nlohmann::ordered_json();
    });
    connect(this, &QObject::destroyed, [&link] { link.setMethodHandler(nullptr); });
    apply(status);
}

void FileTransferPage::apply(const FileTransferStatus& status) {
    status_ = status;
    const FileTransferState state = status.transferState;
    state_->setText(stateName(texts_, state));
    progress_->setVisible(state == transferring);
    progress_->setValue(static_cast<int>(status.percents));
    error_->setVisible(state == error && status.fileTransferError);
    error_->setText(QString::fromStdString(status.fileTransferError.value_or("")));
    const bool receiveWaiting = target_.transferType == FileTransferType::recieve && state == approving;
    const auto shown = transferActions(target_.transferType, state);
    for (const auto& [method, button] : buttons_) {
        button->setText(actionText(texts_, method, receiveWaiting));
        button->setVisible(std::find(shown.begin(), shown.end(), method) != shown.end());
    }
    elideName();
}

std::vector<std::string> FileTransferPage::shownActions() const {
    return transferActions(target_.transferType, status_.transferState);
}

QPushButton* FileTransferPage::actionButton(const std::string& method) const {
    const auto found = buttons_.find(method);
    return found == buttons_.end() ? nullptr : found->second;
}

void FileTransferPage::act(const std::string& method) {
    calls_.remove_if([](const QCoro::Task<>& done) { return done.isReady(); });
    auto task = call(link_, method, target_.toJson().dump());
    if (!task.isReady()) calls_.push_back(std::move(task));
}

void FileTransferPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elideName();
}

void FileTransferPage::elideName() {
    const int width = std::max(1, contentsRect().width() - 48);
    name_->setText(QFontMetrics(name_->font()).elidedText(QString::fromStdString(target_.file.name), Qt::ElideMiddle, width));
}

QCoro::Task<FileTransferPage*> makeFileTransferPage(FileTarget target, l10n::CorvalaLocalizations texts,
                                                    MainWindowLink& link, QWidget* parent) {
    const auto answer = co_await link.invoke("fileTransferStateRequest", target.toJson().dump());
    const auto status = FileTransferStatus::fromJson(nlohmann::ordered_json::parse(answer.get<std::string>()));
    const auto peer = Contact::fromJson(co_await link.invoke("findContactByName", target.toId));
    co_return new FileTransferPage(std::move(target), peer.displayName, status, std::move(texts), link, parent);
}

}  // namespace corvala
