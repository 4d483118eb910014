#pragma once

#include <memory>
#include <string>

#include "platform/state/declare.h"

namespace corvala {

// The window's modal loading indicator, as state code raises it: a mask over
// the whole window with a status text, taking the input while shown. The
// window's overlay implements it; until one is attached nothing is shown.
// Main thread only.
class LoadingIndicator {
public:
    virtual ~LoadingIndicator() = default;

    virtual void show(const std::string& /*status*/) {}
    virtual void dismiss() {}
};

inline const auto loadingIndicatorProvider = platform::state::derived(
    [](platform::state::Ref&) { return std::make_shared<LoadingIndicator>(); }, {.name = "loadingIndicatorProvider"});

}  // namespace corvala
