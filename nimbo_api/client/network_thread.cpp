#include "nimbo_api/client/network_thread.h"

namespace nimbo {

NetworkThread::NetworkThread() : anchor_(std::make_unique<QObject>()) {
    thread_.setObjectName("network");
    anchor_->moveToThread(&thread_);
    thread_.start();
}

NetworkThread::~NetworkThread() {
    QMetaObject::invokeMethod(anchor_.get(), [this] { manager_.reset(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

QNetworkAccessManager& NetworkThread::manager() {
    if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();
    return *manager_;
}

}  // namespace nimbo
