/*
 * Sends error texts to one process-wide sink, or to standard error while none is set.
 * reportException() and the terminate handler both go through reportError(), and failures on the
 * way are caught there.
 */
#include "platform/core/guarded.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::mutex sinkMutex;

ErrorSink& currentSink() {
    static ErrorSink sink;
    return sink;
}

void writeToStderr(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

void setErrorSink(ErrorSink sink) {
    std::lock_guard lock(sinkMutex);
    currentSink() = std::move(sink);
}

std::string describeException(std::exception_ptr error) {
    try {
        // Rethrowing gives access to the exception's type; a null pointer must not be rethrown.
        if (error) std::rethrow_exception(error);
        return "no exception";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void reportError(std::string_view message) noexcept {
    try {
        ErrorSink sink;
        {
            std::lock_guard lock(sinkMutex);
            // Copied so that the sink runs outside the lock and may call setErrorSink() without
            // deadlock.
            sink = currentSink();
        }
        if (sink) {
            sink(message);
        } else {
            writeToStderr(message);
        }
    } catch (...) {
        // When the sink throws, the message still reaches standard error.
        writeToStderr(message);
    }
}

void reportException(std::exception_ptr error, std::string_view where) noexcept {
    try {
        std::string message = describeException(error);
        if (!where.empty()) message = std::string(where) + ": " + message;
        reportError(message);
    } catch (...) {
        writeToStderr("unreportable exception");
    }
}

void installTerminateHandler() {
    std::set_terminate([] {
        if (auto error = std::current_exception()) {
            reportException(error, "uncaught exception");
        } else {
            reportError("terminate called without an active exception");
        }
        // A terminate handler must not return.
        std::abort();
    });
}

}  // namespace platform
