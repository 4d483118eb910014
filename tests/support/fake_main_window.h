#pragma once

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/core/window_protocol/main_window_link.h"
#include "platform/core/completion.h"

namespace test_support {

// Stands in for window 0: records every call and answers each on a later
// turn of the event loop with the answer set for its method (null by default).
// While `answersHeld` is set, every answer waits until the test completes it:
// window 0 answering late.
class FakeMainWindow final : public corvala::MainWindowLink {
public:
    struct Call {
        std::string method;
        std::string arg;
    };

    ~FakeMainWindow() override { *alive_ = false; }

    QCoro::Task<nlohmann::ordered_json> invoke(std::string method, std::string arg) override {
        calls.push_back({method, arg});
        const auto answer = answers.contains(method) ? answers.at(method) : nlohmann::ordered_json();
        const auto alive = alive_;
        QTimer later;
        later.setSingleShot(true);
        later.start(0);
        co_await later;
        if (const auto held = answersHeld) co_await *held;
        // A call nobody waited for may get its turn after the test that made it ended.
        if (!*alive) co_return answer;
        ++answered[method];
        co_return answer;
    }
    void setMethodHandler(platform::multiwindow::MethodHandler next) override { handler = std::move(next); }

    std::vector<std::string> callsOf(const std::string& method) const {
        std::vector<std::string> args;
        for (const auto& call : calls) {
            if (call.method == method) args.push_back(call.arg);
        }
        return args;
    }

    std::vector<Call> calls;
    // Calls answered; the caller has resumed once this counts its call.
    std::map<std::string, int> answered;
    std::map<std::string, nlohmann::ordered_json> answers;
    platform::multiwindow::MethodHandler handler;
    std::shared_ptr<platform::Completion<bool>> answersHeld;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace test_support
