#pragma once

#include <functional>

#include "pbx_routes.h"
#include "reply.h"
#include "request.h"
#include "request_log.h"
#include "script_book.h"

namespace peers::fake_pbx {

// The fake's own endpoints under /_control, through which tests script
// replies, read the request log, turn the token and captcha knobs and stop
// the fake. Requests to them are neither logged nor scripted.
//
//   GET    /_control/log            the request log, oldest first
//   DELETE /_control/log            empties it
//   GET    /_control/log/wait       ?path=P&count=N&timeoutMs=T: {"seen": bool}, once the log holds
//                                   N requests to P (any path without P) or the time ran out
//   POST   /_control/rules          adds a ScriptRule (JSON)
//   DELETE /_control/rules          drops every rule, releasing stalled requests
//   POST   /_control/release        lets stalled requests go on
//   PUT    /_control/config         {"accessTokenLifetime": seconds, "captchaRequired": bool,
//                                   "historyUtcOffsetMinutes": minutes, "accountPageRelay": bool}, each
//                                   optional
//   POST   /_control/page/hand-in   a JSON message the account page (relay on) posts to the program
//   POST   /_control/page/handed-in the page takes the messages handed in since it last did
//   POST   /_control/page/reported  the page reports a message the program posted into it
//   GET    /_control/page/reported  every message the program posted into the page, oldest first
//   POST   /_control/history        {"kind": n, "at": seconds since 1970}: adds a call-history entry of
//                                   the demo's kind n (0 first) at that time (now without "at"), returns it
//   POST   /_control/calls          {"from": user, "to": user, "answered": bool, "seconds": n,
//                                   "ongoing": bool}: a call the registrar saw answered (ongoing) or end,
//                                   listed in the history of each end that is a user of the domain (the
//                                   registrar of the local demo reports them)
//   DELETE /_control/history        drops the added call-history entries
//   POST   /_control/expire-tokens  makes every access token issued so far stale
//   GET    /_control/captcha        {"required": bool, "answer": digits}
//   POST   /_control/stop           stops the fake after answering
class ControlRoutes {
public:
    static constexpr const char* kPrefix = "/_control/";

    ControlRoutes(PbxRoutes& pbx, ScriptBook& script, RequestLog& log, std::function<void()> stop);

    Reply handle(const Request& request);

private:
    PbxRoutes& pbx_;
    ScriptBook& script_;
    RequestLog& log_;
    std::function<void()> stop_;
};

}  // namespace peers::fake_pbx
