/*
 * Turns a control request into a call on the PBX routes, the script, the request log or the stop
 * callback, and its outcome into a JSON reply. The method and the path after the prefix form one
 * key, which is compared with the operations in turn until one returns. Operations with nothing to
 * report answer with an empty object. A std::exception thrown on the way, as by malformed JSON,
 * becomes a 400, and an unknown key a 404.
 */
#include "control_routes.h"

#include "url_encoding.h"

namespace peers::fake_pbx {

using nlohmann::ordered_json;

ControlRoutes::ControlRoutes(PbxRoutes& pbx, ScriptBook& script, RequestLog& log, std::function<void()> stop)
    : pbx_(pbx), script_(script), log_(log), stop_(std::move(stop)) {}

Reply ControlRoutes::handle(const Request& request) {
    // The prefix is cut off by length, not checked, so the caller must pass only paths that begin
    // with it. A GET of /_control/log/wait gives "GET log/wait".
    const std::string what = request.method + " " + request.path.substr(std::string_view(kPrefix).size());
    const ordered_json done = ordered_json::object();
    try {
        if (what == "GET log") {
            auto entries = ordered_json::array();
            for (const Request& entry : log_.entries()) entries.push_back(entry.toJson());
            return Reply::json(entries);
        }
        if (what == "GET log/wait") {
            const Pairs query = parseUrlEncoded(request.query);
            // An absent number counts as 0; text that is no number makes stoll throw, which ends
            // as a 400.
            const auto number = [&](const char* key) { return std::stoll(findValue(query, key).value_or("0")); };
            // Holds this request's thread while it waits. Running out of time is not an error: the
            // reply is still a 200, with "seen" false.
            const bool seen = log_.waitFor(findValue(query, "path").value_or(""), static_cast<size_t>(number("count")),
                                           std::chrono::milliseconds(number("timeoutMs")));
            return Reply::json({{"seen", seen}});
        }
        if (what == "DELETE log") {
            log_.clear();
            return Reply::json(done);
        }
        if (what == "POST rules") {
            script_.add(ScriptRule::fromJson(ordered_json::parse(request.body)));
            return Reply::json(done);
        }
        if (what == "DELETE rules") {
            script_.clear();
            return Reply::json(done);
        }
        if (what == "POST release") {
            script_.release();
            return Reply::json(done);
        }
        if (what == "PUT config") {
            const ordered_json config = ordered_json::parse(request.body);
            // Settings are applied one by one as they are read, so when a later key has the wrong
            // type the reply is a 400 but the earlier ones stay changed.
            if (config.contains("accessTokenLifetime")) {
                pbx_.setTokenLifetime(std::chrono::seconds(config["accessTokenLifetime"].get<long long>()));
            }
            if (config.contains("captchaRequired")) pbx_.setCaptchaRequired(config["captchaRequired"].get<bool>());
            if (config.contains("accountPageRelay")) pbx_.pageRelay().enable(config["accountPageRelay"].get<bool>());
            if (config.contains("historyUtcOffsetMinutes")) {
                pbx_.setHistoryUtcOffset(std::chrono::minutes(config["historyUtcOffsetMinutes"].get<int>()));
            }
            return Reply::json(done);
        }
        if (what == "POST history") return Reply::json(pbx_.addHistoryEntry(ordered_json::parse(request.body)));
        if (what == "POST calls") return Reply::json(pbx_.recordCall(ordered_json::parse(request.body)));
        if (what == "DELETE history") {
            pbx_.dropAddedHistory();
            return Reply::json(done);
        }
        if (what == "POST expire-tokens") {
            pbx_.expireTokens();
            return Reply::json(done);
        }
        if (what == "POST page/hand-in") {
            pbx_.pageRelay().handIn(ordered_json::parse(request.body));
            return Reply::json(done);
        }
        if (what == "POST page/handed-in") return Reply::json(pbx_.pageRelay().takeHandedIn());
        if (what == "POST page/reported") {
            pbx_.pageRelay().report(ordered_json::parse(request.body));
            return Reply::json(done);
        }
        if (what == "GET page/reported") return Reply::json(pbx_.pageRelay().reported());
        if (what == "GET captcha") return Reply::json(pbx_.captcha());
        if (what == "POST stop") {
            // Runs on the thread that serves this request, before the reply goes out. The callback
            // must therefore only signal the stop: waiting here for the listeners to finish would
            // wait for this very request.
            stop_();
            return Reply::json(done);
        }
    } catch (const std::exception& error) {
        return Reply::json({{"error", error.what()}}, 400);
    }
    return Reply::json({{"error", "no such control operation: " + what}}, 404);
}

}  // namespace peers::fake_pbx
