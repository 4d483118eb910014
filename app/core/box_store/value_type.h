#pragma once

#include <cstdint>

namespace store::value_type {

// The type byte in front of every typed value in a box file.
constexpr std::uint8_t null = 0;
constexpr std::uint8_t integer = 1;
constexpr std::uint8_t real = 2;
constexpr std::uint8_t boolean = 3;
constexpr std::uint8_t text = 4;
constexpr std::uint8_t byteList = 5;
constexpr std::uint8_t integerList = 6;
constexpr std::uint8_t realList = 7;
constexpr std::uint8_t booleanList = 8;
constexpr std::uint8_t textList = 9;
constexpr std::uint8_t list = 10;
constexpr std::uint8_t map = 11;
constexpr std::uint8_t referenceList = 12;
constexpr std::uint8_t dateTimeWithoutZone = 16;
constexpr std::uint8_t bigInteger = 17;
constexpr std::uint8_t dateTime = 18;
// A record of adapter type t carries the type byte firstRecord + t.
constexpr std::uint8_t firstRecord = 32;
constexpr int maxAdapterTypeId = 223;

// Values nest (lists in maps in records...) at most this deep; deeper data
// in a file is refused rather than allowed to exhaust the stack.
constexpr int maxNesting = 128;

}  // namespace store::value_type
