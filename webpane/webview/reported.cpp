/*
 * Starts a call and drops its task; the coroutine owns its arguments, runs on after reported
 * returns and catches the call's exceptions itself.
 */
#include "webpane/webview/reported.h"

#include <exception>

#include "platform/core/guarded.h"

namespace webpane {

namespace {

QCoro::Task<> reporting(QCoro::Task<> call, std::string where) {
    try {
        co_await std::move(call);
    } catch (...) {
        platform::reportException(std::current_exception(), where);
    }
}

}  // namespace

void reported(QCoro::Task<> call, std::string where) {
    reporting(std::move(call), std::move(where));
}

}  // namespace webpane
