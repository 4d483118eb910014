#pragma once

// Which sanitizer instruments this build. g++ says so with
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__; clang 14 defines neither and
// answers through __has_feature instead.
#if defined(__SANITIZE_ADDRESS__)
#define CORVALA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVALA_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define CORVALA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORVALA_THREAD_SANITIZER 1
#endif
#endif
