#pragma once

namespace telvox_core::engine {

// Makes the parsers that belle-sip and liblinphone build from grammar files
// (linphone-common's belr grammars) now, so that no call or message later has
// to open one: a process out of descriptors could not, and a parser whose
// grammar cannot be read aborts the process. Each parser is made once per
// process and kept.
void loadSipGrammars();

}  // namespace telvox_core::engine
