/*
 * Fills the record from a fixed name and the CORVALA_VERSION macro.
 */
#include "app/session/instance/package_info.h"

namespace corvala {

PackageInfo PackageInfo::ofThisBuild() { return {.appName = "corvala", .version = CORVALA_VERSION}; }

}  // namespace corvala
