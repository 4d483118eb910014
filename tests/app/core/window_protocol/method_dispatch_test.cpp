/*
 * Checks the dispatcher that routes a call from another window to the handler served for its
 * method name. The handler gets the decoded argument and the caller's window number, and its
 * result becomes the JSON answer. Names without a handler, and arguments that do not decode, fail
 * the call.
 */
#include "app/core/window_protocol/method_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/event_loop.h"
#include "tests/support/recorded_log.h"

namespace corvala::window_methods {
namespace {

using platform::multiwindow::MethodCall;

TEST(MethodDispatch, ServesItsRowsByExactNameInTheirFormsAndRefusesEveryOtherName) {
    test_support::RecordedLog log;
    const Contact ann{.id = 7, .displayName = "Ann", .name = "ann"};
    std::vector<std::string> heard;
    MethodDispatch dispatch("window 0");
    dispatch
        .serve(findContactByName,
               [&](std::string name, int from) {
                   heard.push_back(name + " from " + std::to_string(from));
                   return ann;
               })
        .serve(setDownloadPath, [&](std::string folder, int) { heard.push_back(folder); });
    // A handler that returns nothing still answers, with JSON null, so a nullptr here is an
    // answer, while nullopt means that the call fails. Names must match exactly: other case, a
    // trailing space or a mere prefix is refused.
    const struct {
        std::string method;
        std::string arg;
        std::optional<Json> answer;  // none: the call fails
        bool logged;
    } cases[] = {
        {"findContactByName", "ann", ann.toJson(), false},
        {"setDownloadPath", "/home/ann", nullptr, false},
        {"findcontactbyname", "ann", std::nullopt, true},
        {"findContactByName ", "ann", std::nullopt, true},
        {"find", "ann", std::nullopt, true},
        // A row of the table that this window does not serve.
        {"makeCall", "101", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Cleared for each row, so the count below concerns this call alone.
        log.lines.clear();
        auto answering = dispatch(MethodCall{c.method, c.arg, 4});
        if (c.answer) {
            EXPECT_EQ(test_support::awaitTask(std::move(answering)), *c.answer);
        } else {
            EXPECT_THROW(test_support::awaitTask(std::move(answering)), platform::multiwindow::WindowError);
        }
        // The name is written as a JSON string, whose quotes make a stray trailing space visible
        // in the log.
        const std::string line = "[E] window 0: no window method " + Json(c.method).dump() + " (called by window 4)";
        EXPECT_EQ(std::ranges::count(log.lines, line), c.logged ? 1 : 0);
    }
    // Just the two served calls reached a handler, in the order of the table.
    EXPECT_EQ(heard, (std::vector<std::string>{"ann from 4", "/home/ann"}));
}

TEST(MethodDispatch, AnArgumentNotInItsRowsFormFailsTheCallBeforeTheHandlerRuns) {
    int served = 0;
    MethodDispatch dispatch("chat window");
    dispatch.serve(chatMessageChanged, [&](ChatMessage, int) { ++served; });
    // Three kinds of bad argument: empty text, broken JSON, and valid JSON that is not a chat
    // message the decoder accepts.
    for (const std::string bad : {"", "{\"nope", R"({"runtimeType":"voice"})"}) {
        EXPECT_ANY_THROW(test_support::awaitTask(dispatch(MethodCall{"chatMessageChanged", bad, 0}))) << bad;
    }
    // The counter shows that decoding comes first, so a handler never sees a half-read argument.
    EXPECT_EQ(served, 0);
}

}  // namespace
}  // namespace corvala::window_methods
