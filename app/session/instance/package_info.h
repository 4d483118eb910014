#pragma once

#include <string>

namespace corvala {

// The application's name and version, as the build gives them.
struct PackageInfo {
    std::string appName;
    std::string version;

    static PackageInfo ofThisBuild();
};

}  // namespace corvala
