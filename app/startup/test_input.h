#pragma once

namespace platform::state {
class Scope;
}

namespace corvala {

// A way in for tests of the whole program, which cannot reach its widgets
// otherwise: when the environment variable CORVALA_TEST_INPUT holds lines of
//   type NAME TEXT    (selects the text of the line edit named NAME, or of
//                      the first line edit in it, and types TEXT as keys)
//   click NAME        (clicks the button named NAME)
//   dial NUMBER       (dials NUMBER as the dialer's call button does; for
//                      screens that show no dialer)
// the main window carries them out in order, each as soon as a visible and
// enabled widget of that object name exists (dial: once signed in and the
// login form is gone, which is after the SIP registration), and logs at error level, which every log level shows,
// "test input done: LINE" after each. Without the variable it does nothing.
void startTestInput(platform::state::Scope& scope);

}  // namespace corvala
