#pragma once

namespace styles {

namespace detail {
inline bool instantAnimations = false;
}

// The duration to give a one-shot transition (a slide, a fade, a shrink) of
// `ms` milliseconds: 0 while animations are instant, which tests and the
// screen tour ask for so that they see each end state at once. Looping
// animations (blinks, spinners) keep their own durations and never come
// here: a loop of duration 0 stops at once without showing a value.
inline int animationMs(int ms) { return detail::instantAnimations ? 0 : ms; }

inline void setInstantAnimations(bool instant) { detail::instantAnimations = instant; }

}  // namespace styles
