#pragma once

// Declarations of every exported function and datum, generated from the
// symbol list; a definition that strays from its row does not compile.

#include "telvox_core/symbols.h"

#define TELVOX_CORE_EXPORT __attribute__((visibility("default")))

#define TELVOX_CORE_DECLARE_FUNCTION(Result, name, arity, Arguments) TELVOX_CORE_EXPORT Result name Arguments;
#define TELVOX_CORE_DECLARE_DATA(Type, name) TELVOX_CORE_EXPORT extern Type name;

extern "C" {
TELVOX_CORE_FUNCTIONS(TELVOX_CORE_DECLARE_FUNCTION)
TELVOX_CORE_DATA(TELVOX_CORE_DECLARE_DATA)
}

#undef TELVOX_CORE_DECLARE_FUNCTION
#undef TELVOX_CORE_DECLARE_DATA
