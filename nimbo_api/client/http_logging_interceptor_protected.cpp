/*
 * Both entry points check the debug level first, then write a start line and hand over to logBody,
 * which takes text and size separately so that a withheld body still has its byte count in the END
 * line.
 */
#include "nimbo_api/client/http_logging_interceptor_protected.h"

#include "nimbo_api/client/api_log.h"
#include "nimbo_api/client/log_safety.h"

namespace nimbo {

namespace {

void logBody(const std::string& text, std::size_t bytes, const std::string& method) {
    if (!text.empty() && bodyMayBeShown(text)) ApiLog::debug(maskUrlCredentials(text));
    std::string end = "--> END " + method;
    if (bytes > 0) end += " (" + std::to_string(bytes) + "-byte body)";
    ApiLog::debug(end);
}

}  // namespace

void HttpLoggingInterceptorProtected::onRequest(const std::string& method, const std::string& url,
                                                const std::string& body) const {
    if (!ApiLog::writes(LogLevel::debug)) return;
    ApiLog::debug("--> " + method + " " + maskUrlCredentials(url));
    logBody(body, body.size(), method);
}

void HttpLoggingInterceptorProtected::onResponse(const HttpReply& reply, const std::string& method,
                                                 const std::string& url, bool bodyUnlogged) const {
    // A directory's body is megabytes: its text is not formed for nothing.
    if (!ApiLog::writes(LogLevel::debug)) return;
    ApiLog::debug("<-- " + std::to_string(reply.status) + " " + maskUrlCredentials(url));
    // The size is that of the raw body, not of the decoded text: a Latin-1 body holding the single
    // byte 0xE9 becomes two bytes of UTF-8 but is logged as 1-byte.
    logBody(reply.body.empty() || bodyUnlogged ? std::string() : reply.bodyText(), reply.body.size(), method);
}

}  // namespace nimbo
