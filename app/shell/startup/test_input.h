#pragma once

#include "app/session/instance/window_type.h"

namespace corvala {

// A way in for tests of the whole program, which cannot reach its widgets
// otherwise: when the environment variable CORVALA_TEST_INPUT (the main
// window) or CORVALA_TEST_INPUT_<kind> (a child window, e.g.
// CORVALA_TEST_INPUT_chat) holds lines of
//   type NAME TEXT    (selects the text of the line or plain-text edit named
//                      NAME, or of the first one in it, and types TEXT as keys)
//   press NAME KEY    (gives the widget named NAME the focus and presses KEY,
//                      as QKeySequence spells it, e.g. Return or Escape)
//   click NAME        (clicks the button named NAME; any other widget gets
//                      the left mouse button pressed and released in its
//                      middle); click NAME TEXT clicks the row TEXT of a
//                      list in it, or else the first widget of that name
//                      that shows TEXT, itself or in a widget within
//   choose NAME TEXT  (opens the context menu of the widget named NAME and
//                      chooses its entry TEXT)
//   see TEXT          (waits until a shown widget shows TEXT, leading and
//                      trailing blanks aside: a label, a button, a progress
//                      bar, a window's title or a row of a list)
//   gone TEXT         (waits until no shown widget shows TEXT)
//   shot NAME         (saves a picture of each shown window as NAME.png, or
//                      NAME-2.png... for further windows, in the folder
//                      CORVALA_TEST_SHOTS names)
//   listed NAME TEXT  (waits until a shown list in the widget named NAME, or
//                      that widget itself, has a row TEXT)
//   reads NAME TEXT   (waits until a shown widget named NAME reads TEXT to
//                      assistive technology: its accessible name)
// the window carries them out in order, each as soon as a widget of that
// object name is shown, enabled and laid out (a row to click, in sight), and
// logs at error level, which every log level shows, "test input done: LINE"
// after each (of a type, its verb and target only). A step still waiting
// after CORVALA_TEST_INPUT_PATIENCE seconds (120 without it) is given up; a
// step that cannot be done (an unknown verb, typing into a widget with no
// edit, an unknown key) fails at once: either is logged at error level with
// its reason, and the input ends there. A quarter of the way into the wait
// the log says what the step is waiting for. CORVALA_TEST_INPUT_FILE (the
// main window) names a file of such lines that the test keeps appending to:
// its lines follow the variable's, as they come. Without either variable it
// does nothing.
void startTestInput(WindowType windowType);

}  // namespace corvala
