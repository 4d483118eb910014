#pragma once

namespace platform::plugins {

// A native plugin as the host holds it: the registrar owns it from
// registration on and destroys it when the host goes away.
class Plugin {
public:
    virtual ~Plugin() = default;
};

}  // namespace platform::plugins
