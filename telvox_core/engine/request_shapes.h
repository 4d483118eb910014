#pragma once

#include <optional>

#include "telvox_core/engine/refusal.h"

typedef struct _belle_sip_request belle_sip_request_t;

namespace telvox_core::engine {

// Answered with an Accept header that names the types the app takes.
inline constexpr int kUnsupportedMediaType = 415;

// The requests liblinphone's SIP layer cannot take whole, by their shape
// alone, and this softphone has no use for. Each would reach code of the
// library that assumes what it does not check:
// - a MESSAGE whose sender or recipient is not a sip: or sips: address with a
//   host: its chat room is named by both, and a room of another address ends
//   in a crash (400);
// - SUBSCRIBEs: the engine serves no event package, and liblinphone would
//   keep each one waiting for an answer that never comes (489);
// - MESSAGEs of other types than the app's ("text/plain",
//   "application/file-transfer"): liblinphone parses several others itself
//   (typing and delivery notifications, CPIM, multipart, its file transfers,
//   external bodies), and some of its parsers throw, crash or write before
//   their buffer on a bad one (415);
// - MESSAGE bodies over Messenger::kMaxBodyBytes (413) or holding a NUL byte,
//   where liblinphone and the app would end the text unseen (400);
// - INVITEs into a chat room (a Contact with the "text" feature tag):
//   liblinphone throws on a malformed participant list or lifetime (488).
// (belle-sip itself leaves out a Contact of another scheme, and answers 400
// to a request whose From or To it cannot read at all.)
// Pure: reads the request as belle-sip parsed it; any thread.
std::optional<Refusal> shapeRefusal(belle_sip_request_t* request);

}  // namespace telvox_core::engine
