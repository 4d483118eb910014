#pragma once

#include <QWidget>

namespace platform::state {
class Scope;
}

namespace corvala::settings_pages {

class RangeSlider;

// The local RTP ports as a range over 0 to 65535, starting at the stored
// start and start + range. Every change event writes both keys, the start
// and "rtpPortRage" as end minus start.
class RtpPortSelector : public QWidget {
    Q_OBJECT
public:
    explicit RtpPortSelector(platform::state::Scope& scope, QWidget* parent = nullptr);

    RangeSlider& slider() { return *slider_; }

private:
    RangeSlider* slider_;
};

}  // namespace corvala::settings_pages
