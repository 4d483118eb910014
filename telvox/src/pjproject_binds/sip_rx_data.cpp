/*
 * Copies a received SIP message out of the core's record into two C++ strings.
 */
#include "telvox/src/pjproject_binds/sip_rx_data.h"

#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

SipRxData pjprojectBindsSiprxdataFromFfi(telvox_handle data) {
    // Keeps both text handles until the strings are built, and releases them even if a conversion
    // throws.
    RecordReader read(data);
    const telvox_handle info = read.handle<sym::telvox_pjproject_binds_SipRxData_get_field_info>();
    const telvox_handle wholeMsg = read.handle<sym::telvox_pjproject_binds_SipRxData_get_field_wholeMsg>();
    return {
        .info = stringFromFfi(info),
        .wholeMsg = stringFromFfi(wholeMsg),
    };
}

}  // namespace telvox
