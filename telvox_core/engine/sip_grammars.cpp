#include "telvox_core/engine/sip_grammars.h"

#include <belle-sip/belle-sdp.h>
#include <belle-sip/belle-sip.h>

namespace telvox_core::engine {

void loadSipGrammars() {
    // The first offer parsed makes belle-sip's SDP parser.
    belle_sdp_session_description_t* offer =
        belle_sdp_session_description_parse("v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n");
    if (offer) belle_sip_object_unref(belle_sip_object_ref(offer));
}

}  // namespace telvox_core::engine
