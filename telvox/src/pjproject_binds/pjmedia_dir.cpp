/*
 * Looks up media directions by number: 3 gives pjmediaDirEncodingDecoding, 4 throws.
 */
#include "telvox/src/pjproject_binds/pjmedia_dir.h"


namespace telvox {
PjmediaDir pjprojectBindsPjmediadirFromFfi(std::uint32_t number) {
    return enumFromFfi<PjmediaDir>(number);
}

}  // namespace telvox
