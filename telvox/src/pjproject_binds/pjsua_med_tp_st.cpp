/*
 * Turns a number from the SIP core into a PjsuaMedTpSt through enumFromFfi.
 */
#include "telvox/src/pjproject_binds/pjsua_med_tp_st.h"


namespace telvox {
PjsuaMedTpSt pjprojectBindsPjsuamedtpstFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsuaMedTpSt>(number);
}

}  // namespace telvox
