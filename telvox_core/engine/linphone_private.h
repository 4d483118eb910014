#pragma once

#include <belle-sip/belle-sip.h>
#include <linphone/core.h>

// Reached outside liblinphone's and belle-sip's public headers: the libraries
// export these, and they give what the public API lacks.
namespace LinphonePrivate {
class Sal {
public:
    void setKeepAlivePeriod(unsigned int periodMs);
};
}  // namespace LinphonePrivate

extern "C" {
LinphonePrivate::Sal* linphone_core_get_sal(const LinphoneCore* core);
// The SIP layer's belle-sip stack.
void* sal_get_stack_impl(LinphonePrivate::Sal* sal);
// The message that the call parameters hold their headers in: for the remote
// parameters of a call, the last request or answer received in it.
void* linphone_call_params_get_custom_headers(const LinphoneCallParams* params);
// belle-sip's table of an object's methods for an interface; null when the
// object does not implement it.
void* belle_sip_object_get_interface_methods(belle_sip_object_t* object, belle_sip_interface_id_t id);
}
