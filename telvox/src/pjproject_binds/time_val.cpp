/*
 * Reads a core duration into two plain numbers.
 */
#include "telvox/src/pjproject_binds/time_val.h"

#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

TimeVal pjprojectBindsTimevalFromFfi(telvox_handle time) {
    RecordReader read(time);
    const int64_t sec = read.value<sym::telvox_pjproject_binds_TimeVal_get_field_sec>();
    const int64_t msec = read.value<sym::telvox_pjproject_binds_TimeVal_get_field_msec>();
    // The parts are neither combined nor normalised: 1 s with 1500 ms stays 1 and 1500.
    return {
        .sec = sec,
        .msec = msec,
    };
}

}  // namespace telvox
