#pragma once

// The events about calls that the app publishes to the PBX's event system:
// the result of a call placed for the operator card, and an attended
// transfer of such a call. All values are texts; the keys go out in the
// order of the fields.

#include <nlohmann/json.hpp>
#include <string>

namespace corvala {

// Whom a call event is about: the call's SIP Call-ID, the card's
// communication ("" when none), the dialled number and the operator, both as
// "user@domain".
struct CallEventParties {
    std::string sessionId;
    std::string communicationId;
    std::string number;
    std::string login;

    friend bool operator==(const CallEventParties&, const CallEventParties&) = default;
};

// "LocalMakeCallResult", or "LocalConferenceCallResult" for a call placed to
// a transfer target. `result`: "1" connected, "0" ringing, "-1" ended before
// it rang, "-2" timed out, "-3" refused, "-4" any other failure.
struct CallResultPayload {
    std::string event;
    CallEventParties parties;
    std::string result;

    nlohmann::ordered_json toJson() const;
    friend bool operator==(const CallResultPayload&, const CallResultPayload&) = default;
};

// "LocalTransferAbonent": the card's caller went over to the transfer target.
struct TransferAbonentPayload {
    CallEventParties parties;

    nlohmann::ordered_json toJson() const;
    friend bool operator==(const TransferAbonentPayload&, const TransferAbonentPayload&) = default;
};

}  // namespace corvala
