/*
 * Builds the core's record for an outgoing SIP MESSAGE from two texts.
 */
#include "telvox/src/pjproject_binds/send_instant_message_param.h"

#include "telvox/src/handle_batch.h"
#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"

namespace telvox {

telvox_handle pjprojectBindsSendinstantmessageparamToFfi(const SendInstantMessageParam& value) {
    const auto create = boundOnce<sym::telvox_pjproject_binds_SendInstantMessageParam_create_handle>();
    // Holds both text handles until create has returned; the caller receives only the new record
    // handle and never these two.
    HandleBatch nested;
    const telvox_handle contentType = nested.text(value.contentType);
    const telvox_handle content = nested.text(value.content);
    return create(contentType, content);
}

}  // namespace telvox
