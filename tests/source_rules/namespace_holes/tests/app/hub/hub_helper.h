#pragma once

// A helper of tests in a namespace of its own inside the program's.
namespace corvala::test {

inline int answer() { return 42; }

}  // namespace corvala::test
