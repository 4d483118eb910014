#pragma once

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QThread>
#include <memory>
#include <utility>

namespace nimbo {

// A thread of its own for Qt Network's replies, so that a reply of megabytes
// is collected and copied without the thread that made this one (the GUI
// thread): the access manager is made, used and deleted there only. Work
// posted either way runs in the order posted.
//
// The thread also ends with the application object: a request still awaited
// when the event loop stopped is never resumed, and its suspended coroutine
// keeps this object, which would leave the thread and its sockets running
// through the program's static destruction. Work posted after that end is
// dropped.
class NetworkThread {
public:
    NetworkThread();
    // Deletes the manager with the replies still under way, then ends the thread.
    ~NetworkThread();

    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // Runs work on the network thread.
    template <typename F>
    void post(F&& work) {
        QMetaObject::invokeMethod(anchor_.get(), std::forward<F>(work), Qt::QueuedConnection);
    }

    // Runs work on the thread that made this object, unless the object is gone first.
    template <typename F>
    void postBack(F&& work) {
        QMetaObject::invokeMethod(&home_, std::forward<F>(work), Qt::QueuedConnection);
    }

    // On the network thread only.
    QNetworkAccessManager& manager();

private:
    // Deletes the manager on the thread and ends the thread, once; on the
    // thread that made this object.
    void end();
    // A post routine of the application object: ends every thread still running.
    static void endAll();

    QObject home_;
    QThread thread_;
    std::unique_ptr<QObject> anchor_;  // lives on thread_; work posted there runs in its name
    std::unique_ptr<QNetworkAccessManager> manager_;
    bool ended_ = false;
};

}  // namespace nimbo
