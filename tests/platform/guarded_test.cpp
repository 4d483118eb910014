#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/guarded.h"

namespace {

class CapturedErrors {
public:
    CapturedErrors() {
        platform::setErrorSink([this](std::string_view message) { messages.emplace_back(message); });
    }
    ~CapturedErrors() { platform::setErrorSink({}); }
    std::vector<std::string> messages;
};

}  // namespace

TEST(Guarded, SwallowsAndReportsWhatTheActionThrows) {
    CapturedErrors errors;
    bool after = false;
    platform::guarded([] { throw std::runtime_error("bad step"); }, "login");
    platform::guarded([] { throw 42; });
    platform::guarded([&] { after = true; });
    EXPECT_TRUE(after);
    const std::vector<std::string> expected{"login: bad step", "unknown exception"};
    EXPECT_EQ(errors.messages, expected);
}

TEST(Guarded, ExceptionFromASlotIsReportedAndTheEventLoopGoesOn) {
    CapturedErrors errors;
    QObject receiver;
    bool laterSlotRan = false;
    // Queued invocations reach their slot through the application's notify().
    QMetaObject::invokeMethod(&receiver, [] { throw std::logic_error("slot failed"); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&receiver, [&] { laterSlotRan = true; }, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents(&receiver);

    EXPECT_TRUE(laterSlotRan);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages.front(), "slot failed");
}
