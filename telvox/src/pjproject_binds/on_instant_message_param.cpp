/*
 * Copies an incoming message from the core's handle into a struct that owns its strings. The text
 * fields share one conversion, while the nested receive data is a record of its own and goes
 * through the reader for SipRxData. The content type and body are passed on as text, with no check
 * that they match.
 */
#include "telvox/src/pjproject_binds/on_instant_message_param.h"

#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

OnInstantMessageParam pjprojectBindsOninstantmessageparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    const telvox_handle fromUri = read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_fromUri>();
    const telvox_handle toUri = read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_toUri>();
    const telvox_handle contactUri =
        read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_contactUri>();
    const telvox_handle contentType =
        read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_contentType>();
    const telvox_handle msgBody = read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_msgBody>();
    // This handle refers to a record rather than a string, so its own release function is named
    // with the getter.
    const telvox_handle rdata =
        read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_rdata,
                    sym::telvox_pjproject_binds_SipRxData_release_handle>();
    return {
        .fromUri = stringFromFfi(fromUri),
        .toUri = stringFromFfi(toUri),
        .contactUri = stringFromFfi(contactUri),
        .contentType = stringFromFfi(contentType),
        .msgBody = stringFromFfi(msgBody),
        .rdata = pjprojectBindsSiprxdataFromFfi(rdata),
    };
}

}  // namespace telvox
