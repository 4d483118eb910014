/*
 * Initialises the main library context; call it on the main thread, because the QtOwnerPort is
 * built on the calling thread.
 */
#include "telvox/src/init_pjsip_library.h"

#include "telvox/src/library_context.h"
#include "telvox/src/qt_owner_port.h"

namespace telvox {

void initPjsipLibrary() {
    LibraryContext::init(ContextOrigin::main, defaultCoreLibraryPath(), std::make_shared<QtOwnerPort>());
}

}  // namespace telvox
