#pragma once

#include <cstdint>

class QWidget;

namespace webpane {

// Where the browser views find the widget that shows a browser's page. The
// widget stays the plugin's: a view embeds it and gives it back (unparents
// it) before the view goes.
class BrowserViews {
public:
    virtual ~BrowserViews() = default;
    // Null while the browser has none (not created, closed, or no plugin).
    virtual QWidget* browserView(int64_t browserId) const = 0;
};

}  // namespace webpane
