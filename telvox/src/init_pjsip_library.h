#pragma once

namespace telvox {

// The main thread's library context: the installed core, woken through the
// main thread's event loop.
void initPjsipLibrary();

}  // namespace telvox
