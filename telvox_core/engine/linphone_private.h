#pragma once

#include <linphone/core.h>

// Reached outside liblinphone's public headers: the library exports its SIP
// layer's accessor and these members, and they give what the public API lacks.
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
}
