/*
 * Looks up call media states by number: 3 gives pjsuaCallMediaRemoteHold, 5 throws.
 */
#include "telvox/src/pjproject_binds/pjsua_call_media_status.h"


namespace telvox {
PjsuaCallMediaStatus pjprojectBindsPjsuacallmediastatusFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsuaCallMediaStatus>(number);
}

}  // namespace telvox
