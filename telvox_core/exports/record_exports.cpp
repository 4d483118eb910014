// Record handles: field getters, the records the host builds, releases.

#include <type_traits>

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/records/account_records.h"
#include "telvox_core/records/call_records.h"
#include "telvox_core/records/device_records.h"
#include "telvox_core/records/event_records.h"

using namespace telvox_core;

namespace {

// The member pointer picks the field, so one template serves every getter, and the handle must
// hold exactly this record type.
template <typename Result, typename Record, typename Field>
Result recordField(telvox_handle record, Field Record::*field, const char* operation) {
    const auto* found = handles().find<RecordHandle<Record>>(record, operation);
    // The expression inside decltype is never evaluated, so a null `found` does no harm here. The
    // exact match matters: a field that converts to int32_t under a getter declared uint32_t would
    // otherwise be converted silently.
    static_assert(std::is_same_v<decltype(fieldToAbi(found->value.*field)), Result>,
                  "a record field and its getter in the symbol list disagree");
    // A bad handle gives the zero value of the result type, 0 for numbers and null for handles,
    // which a caller can't tell from a field that really holds zero.
    return found ? fieldToAbi(found->value.*field) : Result{};
}

}  // namespace

#define TELVOX_CORE_DEFINE_GETTER(unused, Record, field, Result)                              \
    Result telvox_pjproject_binds_##Record##_get_field_##field(telvox_handle record) {        \
        return recordField<Result>(record, &telvox_core::Record::field, __func__);            \
    }
// Adding a row to the symbol list produces both the declaration and this getter, so no getter is
// written by hand.
TELVOX_CORE_RECORD_FIELDS(TELVOX_CORE_DEFINE_GETTER, unused)

#define TELVOX_CORE_DEFINE_RECORD_RELEASE(unused, Record)                              \
    void telvox_pjproject_binds_##Record##_release_handle(telvox_handle record) {      \
        handles().release<RecordHandle<telvox_core::Record>>(record, __func__);        \
    }
TELVOX_CORE_RECORDS(TELVOX_CORE_DEFINE_RECORD_RELEASE, unused)

telvox_handle telvox_pjproject_binds_PresenceStatus_create_handle(uint32_t status, telvox_handle statusText,
                                                                  uint32_t activity, telvox_handle note) {
    // The braces fix the order of evaluation, so statusText is read before note. Designated
    // initialisers must also follow the order of the record's members, so reordering those means
    // reordering these lines.
    return newRecord(PresenceStatus{.status = status,
                                    .statusText = stringArgument(statusText, __func__),
                                    .activity = activity,
                                    .note = stringArgument(note, __func__)});
}

// Both arguments are string handles and can be swapped without a compile error; the first is the
// content type, the second the text.
telvox_handle telvox_pjproject_binds_SendInstantMessageParam_create_handle(telvox_handle contentType,
                                                                           telvox_handle content) {
    return newRecord(SendInstantMessageParam{.contentType = stringArgument(contentType, __func__),
                                             .content = stringArgument(content, __func__)});
}

// The host builds from the inside out: the mediaDir list first, then the CallSetting, then this
// record, whose opt takes the setting's handle.
telvox_handle telvox_pjproject_binds_CallOpParam_create_handle(telvox_handle opt, uint32_t statusCode,
                                                               telvox_handle reason, uint32_t options) {
    // The type argument makes this accept a CallSetting handle only; the status code and options
    // are stored without a range check.
    return newRecord(CallOpParam{.opt = recordArgument<CallSetting>(opt, __func__),
                                 .statusCode = statusCode,
                                 .reason = stringArgument(reason, __func__),
                                 .options = options});
}

telvox_handle telvox_pjproject_binds_CallSetting_create_handle(uint32_t flag, uint32_t reqKeyframeMethod,
                                                               uint32_t audioCount, uint32_t videoCount,
                                                               telvox_handle mediaDir) {
    // mediaDir takes a list filled through the integer list functions above; its length is not
    // compared with audioCount or videoCount.
    return newRecord(CallSetting{.flag = flag,
                                 .reqKeyframeMethod = reqKeyframeMethod,
                                 .audioCount = audioCount,
                                 .videoCount = videoCount,
                                 .mediaDir = listArgument<int32_t>(mediaDir, __func__)});
}
