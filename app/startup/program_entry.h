#pragma once

#include <string>
#include <vector>

namespace corvala {

// The program entry of every window, run inside the application object with
// the start arguments after the program name: the main window when they
// name no child window, else the child window they name. Returns the exit
// code: 1 when the start failed.
int runProgram(const std::vector<std::string>& arguments);

}  // namespace corvala
