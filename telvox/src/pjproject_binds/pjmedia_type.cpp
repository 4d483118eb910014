/*
 * Looks up media types by number: 2 gives pjmediaTypeVideo, 5 throws.
 */
#include "telvox/src/pjproject_binds/pjmedia_type.h"


namespace telvox {
PjmediaType pjprojectBindsPjmediatypeFromFfi(std::uint32_t number) {
    return enumFromFfi<PjmediaType>(number);
}

}  // namespace telvox
