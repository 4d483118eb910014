#pragma once

// Hands a URL to the desktop's opener (a file to its application, a folder to
// the file manager). Tests replace it.

#include <QUrl>
#include <memory>

#include "platform/state/declare.h"

namespace corvala {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Does not wait for the opener and ignores whether it succeeded.
    virtual void open(const QUrl& url) = 0;
};

std::shared_ptr<UrlOpener> desktopUrlOpener();

inline const auto urlOpenerProvider = platform::state::derived(
    [](platform::state::Ref&) { return desktopUrlOpener(); }, {.name = "urlOpenerProvider"});

}  // namespace corvala
