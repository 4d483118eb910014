#pragma once

// The web engine at its least. Every user's account page runs from sign-in
// to sign-out, so whatever the engine holds, every user pays for all day;
// the program's pages are forms and lists that need no GPU, no optimising
// JavaScript compiler and no process to spare.

namespace webpane::host {

// Before the engine starts (at the first profile), on the GUI thread: the
// views draw through Qt Quick's software scene graph, which also keeps
// Chromium off OpenGL (Qt WebEngine then adds --disable-gpu itself), and
// Chromium's switches for a small footprint go ahead of any that
// QTWEBENGINE_CHROMIUM_FLAGS already gives, which thus still override them.
void startEngineLean();

}  // namespace webpane::host
