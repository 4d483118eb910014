#pragma once

// The process's file descriptors: a desktop session starts programs with a
// soft limit of 1,024, far below what the system allows (the hard limit), and
// a process that runs out fails wherever it next opens a file or a socket.

namespace platform {

// Raises the soft limit on open descriptors to the hard one; the soft limit
// in force afterwards. Call it where the process starts, before any thread.
long raiseDescriptorLimit();

// How many more descriptors the process may open under its soft limit now.
long descriptorsLeft();

}  // namespace platform
