/*
 * Copies the message text of a buddy notification out of the core's handle into a string that the
 * returned struct owns, without parsing it.
 */
#include "telvox/src/pjproject_binds/on_buddy_notify_param.h"

#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

OnBuddyNotifyParam pjprojectBindsOnbuddynotifyparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    const telvox_handle msg = read.handle<sym::telvox_pjproject_binds_OnBuddyNotifyParam_get_field_msg>();
    return {
        .msg = stringFromFfi(msg),
    };
}

}  // namespace telvox
