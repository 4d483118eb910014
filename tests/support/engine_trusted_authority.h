#pragma once

// Makes the web engine itself trust the authorities of a PEM file, as it
// trusts a public authority: they go into the engine's certificate database
// (the NSS database under $HOME/.pki/nssdb, which the engine opens when it
// starts). Call it before the engine starts, once HOME points where the test
// wants it (tests/support/web_engine_process.h). GUI thread; throws
// std::runtime_error when the database cannot be written.
//
// Without it the engine trusts such an authority only through a page's
// certificate error, which the app answers; a request that no page owns
// (a beacon sent as its page closes, or one that opens a connection of its
// own) is then refused.

#include <string>

namespace test_support {

void trustInWebEngine(const std::string& pemFile);

}  // namespace test_support
