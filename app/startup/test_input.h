#pragma once

namespace corvala {

// A way in for tests of the whole program, which cannot reach its widgets
// otherwise: when the environment variable CORVALA_TEST_INPUT holds lines of
//   type NAME TEXT    (selects the text of the line edit named NAME, or of
//                      the first line edit in it, and types TEXT as keys)
//   click NAME        (clicks the button named NAME)
//   press NAME KEY    (gives the widget named NAME the focus and presses
//                      KEY, a key name such as Return or Escape)
// the main window carries them out in order, each as soon as a visible and
// enabled widget of that object name exists, and logs at error level, which
// every log level shows, "test input done: VERB NAME" after each. Without the
// variable it does nothing.
void startTestInput();

}  // namespace corvala
