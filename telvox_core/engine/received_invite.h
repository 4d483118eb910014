#pragma once

#include <optional>
#include <string>

struct _LinphoneCall;
typedef struct _belle_sip_message belle_sip_message_t;

namespace telvox_core::engine {

// The INVITE that opened an incoming call, as the stack parsed it: the
// request line, every header line (in the order received, those of one name
// together; compact names in their full form) and the body. Read from the message liblinphone keeps
// with the call's remote parameters, so it holds whatever arrived, whatever
// its size, transport or bytes. None when the stack kept no request.
// Engine thread only, while the call is being set up.
std::optional<std::string> receivedInvite(_LinphoneCall* call);

// A message as the stack parsed it: the request or status line, every header
// line as above, the blank line and the body.
std::string parsedText(belle_sip_message_t* message);

}  // namespace telvox_core::engine
