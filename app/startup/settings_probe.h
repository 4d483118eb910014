#pragma once

namespace platform::state {
class Scope;
}

namespace corvala {

// A check for tests of the whole program, which cannot reach the main
// window's state otherwise: when the environment variable
// CORVALA_TEST_SETTINGS_PROBE holds a number, the main window reads
// "autoAnswerSecs" through the Settings of its scope, stores the number there,
// loads the account document and logs at info level
//   "settings probe: autoAnswerSecs was 5 and is 7; the account document's
//   registration expiry is 300 s".
// Without the variable it does nothing.
void runSettingsProbe(platform::state::Scope& scope);

}  // namespace corvala
