/*
 * Both directions use the single key "preloadedId", so another field would need adding to each of
 * them.
 */
#include "app/session/instance/device_info.h"

#include "app/core/models/record_forms.h"

namespace corvala {

Json DeviceInfo::toJson() const { return {{"preloadedId", preloadedId}}; }

DeviceInfo DeviceInfo::fromJson(const Json& json) {
    return {.preloadedId = JsonFields(json, "DeviceInfo").text("preloadedId")};
}

}  // namespace corvala
