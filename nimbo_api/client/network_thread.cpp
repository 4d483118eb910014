#include "nimbo_api/client/network_thread.h"

#include <QCoreApplication>
#include <mutex>
#include <set>

namespace nimbo {
namespace {

std::mutex runningMutex;
std::set<NetworkThread*>& running() {
    static std::set<NetworkThread*> threads;
    return threads;
}

}  // namespace

NetworkThread::NetworkThread() : anchor_(std::make_unique<QObject>()) {
    thread_.setObjectName("network");
    anchor_->moveToThread(&thread_);
    thread_.start();
    std::lock_guard lock(runningMutex);
    if (running().empty()) qAddPostRoutine(endAll);
    running().insert(this);
}

NetworkThread::~NetworkThread() {
    end();
}

void NetworkThread::end() {
    {
        std::lock_guard lock(runningMutex);
        if (ended_) return;
        ended_ = true;
        running().erase(this);
        if (running().empty()) qRemovePostRoutine(endAll);
    }
    QMetaObject::invokeMethod(anchor_.get(), [this] { manager_.reset(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void NetworkThread::endAll() {
    std::set<NetworkThread*> threads;
    {
        std::lock_guard lock(runningMutex);
        threads = running();
    }
    for (NetworkThread* thread : threads) thread->end();
}

QNetworkAccessManager& NetworkThread::manager() {
    if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();
    return *manager_;
}

}  // namespace nimbo
