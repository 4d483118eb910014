#pragma once

#include <cstdint>
#include <type_traits>

// The closed sets the core reports, numbered as pjsip numbers them; they cross
// the C interface as these numbers.
namespace telvox_core::engine {

enum class InvState : uint32_t { Null = 0, Calling, Incoming, Early, Connecting, Confirmed, Disconnected };
enum class Role : uint32_t { Uac = 0, Uas };
enum class EvsubState : uint32_t { Null = 0, Sent, Accepted, Pending, Active, Terminated, Unknown };
enum class BuddyStatus : uint32_t { Unknown = 0, Online, Offline };
enum class RpidActivity : uint32_t { Unknown = 0, Away, Busy };
enum class MedTpState : uint32_t { Null = 0, Creating, Idle, Init, Running, Disabled };
enum class CallMediaStatus : uint32_t { None = 0, Active, LocalHold, RemoteHold, Error };
enum class MediaDir : uint32_t { None = 0, Encoding, Decoding, EncodingDecoding };
enum class MediaType : uint32_t { None = 0, Audio, Video, Application, Unknown };

// The number of a value as it crosses the C interface.
template <class E>
constexpr uint32_t number(E value) {
    return static_cast<uint32_t>(value);
}

// A number from the interface compares with the value it stands for; the
// scoped enumerations above only. An enable_if, not a requires-clause: clang 14
// forms the reversed operator for a C enumeration compared with an int, with
// an int for E, before it checks the clause, and rejects that declaration.
template <class E, std::enable_if_t<std::is_enum_v<E> && !std::is_convertible_v<E, int>, int> = 0>
constexpr bool operator==(uint32_t number, E value) {
    return number == static_cast<uint32_t>(value);
}

// pjsua's call flag that takes a held call off hold with a re-INVITE.
constexpr uint32_t kCallFlagUnhold = 1;

}  // namespace telvox_core::engine
