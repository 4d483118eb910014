/*
 * Turns the stored start and length of a port range into the two thumbs of a slider, and each
 * change of the thumbs back into those two settings.
 */
#include "app/features/settings/screens/rtp_port_selector.h"

#include <QVBoxLayout>

#include "app/features/settings/screens/range_slider.h"
#include "app/session/settings/settings_provider.h"
#include "platform/state/scope.h"

namespace corvala::settings_pages {
namespace {
constexpr RangeSlider::Scale portScale{.maximum = 65535, .step = 50, .majorInterval = 20000, .minorTicks = 4};
}

RtpPortSelector::RtpPortSelector(platform::state::Scope& scope, QWidget* parent) : QWidget(parent) {
    const auto settings = scope.read(settingsProvider);
    const int start = settings->rtpStartPortRange();
    // The second setting holds a length, not an end: a start of 10000 and a range of 500 place the
    // thumbs at 10000 and 10500, and the handler below stores 500 again.
    slider_ = new RangeSlider(portScale, start, start + settings->rtpPortRage());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(slider_);
    connect(slider_, &RangeSlider::valuesChanged, this, [&scope](int start, int end) {
        const auto settings = scope.read(settingsProvider);
        settings->setRtpStartPortRange(start);
        settings->setRtpPortRage(end - start);
    });
}

}  // namespace corvala::settings_pages

#include "moc_rtp_port_selector.cpp"
