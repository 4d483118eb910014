#pragma once

#include "platform/state/access.h"

namespace corvala {

// What the calls of the window ask of the speaker and tell the screens,
// derived from their CallState and CallDetails in the order of callIdsProvider.
struct CallSounds {
    // The ring-back beeps of an outgoing call that rings.
    bool ringBack = false;
    // An incoming call rings (INCOMING, EARLY or CONNECTING); the ringing tone
    // plays while one does.
    bool oneIncoming = false;
    // A call is CONFIRMED.
    bool oneActive = false;

    friend bool operator==(const CallSounds&, const CallSounds&) = default;
};

// An outgoing call that is not placed for a transfer asks for ring-back in
// CALLING, and in EARLY only while the beeps play (`ringBackPlaying`, or a
// call before it in the list asked for them): once a call's early media
// turned active, its later EARLY states do not start them again.
CallSounds callSoundsOf(platform::state::Access& state, bool ringBackPlaying);

}  // namespace corvala
