#pragma once

#include "app/features/settings/screens/rows_page.h"

namespace corvala::settings_pages {

// "Audio / video": the capture, playback, video and ringing devices, the
// audio processing switches, the microphone sensitivity and the local RTP
// port range, in one scrolling column. The rows are built again whenever
// the device record or the language changes, and after a device the engine
// refused, so that its row shows the device still in use.
class AudioSettings : public RowsPage {
    Q_OBJECT
public:
    explicit AudioSettings(platform::state::Scope& scope, QWidget* parent = nullptr);

private:
    void addRows(QVBoxLayout& column) override;
    // A false `taken` shows the error alert titled `title` and rebuilds.
    void afterDeviceChange(bool taken, const QString& title);
};

}  // namespace corvala::settings_pages
