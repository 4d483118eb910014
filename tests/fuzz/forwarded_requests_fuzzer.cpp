// libFuzzer target over the requests the request gate hands on to
// liblinphone's SIP layer, as belle-sip parses them from what a peer sends:
// whatever the gate lets through has the addresses liblinphone takes as
// given. A chat's sender and recipient name its room: each must be an
// address liblinphone's own parser reads, with a domain, and read again from
// the text it writes of it (a tel: sender made that text "sip:", which it
// could not read, and crashed).
#include <belle-sip/belle-sip.h>
#include <linphone/core.h>

#include <cstdlib>
#include <string_view>

#include "telvox_core/engine/request_shapes.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

LinphoneAddress* readByLiblinphone(const char* text) {
    return text ? linphone_address_new(text) : nullptr;
}

bool namesAChatRoom(belle_sip_header_t* header) {
    const belle_sip_uri_t* uri = header ? belle_sip_header_address_get_uri(BELLE_SIP_HEADER_ADDRESS(header)) : nullptr;
    if (!uri) return false;
    char* written = belle_sip_uri_to_string(uri);
    LinphoneAddress* address = readByLiblinphone(written);
    belle_sip_free(written);
    if (!address) return false;
    const char* domain = linphone_address_get_domain(address);
    char* again = linphone_address_as_string_uri_only(address);
    LinphoneAddress* reread = readByLiblinphone(again);
    const bool names = domain && *domain && reread;
    bctbx_free(again);
    if (reread) linphone_address_unref(reread);
    linphone_address_unref(address);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The objects belle-sip makes and drops go to the thread's pool, which
    // the engine's loop empties at each turn.
    static belle_sip_object_pool_t* const pool = belle_sip_object_pool_push();
    const std::string_view input = fuzz::text(data, size);
    std::size_t read = 0;
    belle_sip_message_t* message = belle_sip_message_parse_raw(input.data(), input.size(), &read);
    if (!message) return 0;
    belle_sip_object_ref(message);
    // The provider answers a request without its mandatory headers itself.
    if (belle_sip_message_is_request(message) && belle_sip_message_check_headers(message)) {
        auto* request = BELLE_SIP_REQUEST(message);
        const std::string_view method = belle_sip_request_get_method(request);
        if (!telvox_core::engine::shapeRefusal(request) && method == "MESSAGE" &&
            (!namesAChatRoom(belle_sip_message_get_header(message, "From")) ||
             !namesAChatRoom(belle_sip_message_get_header(message, "To")))) {
            std::abort();
        }
    }
    belle_sip_object_unref(message);
    belle_sip_object_pool_clean(pool);
    return 0;
}
