#pragma once

#include <QBuffer>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "nimbo_api/call_history_records.h"
#include "platform/overlays/alert_host.h"
#include "platform/state/scope.h"

class QAbstractButton;
class QAudioOutput;
class QMediaPlayer;

namespace icons {
class SvgIcon;
}

namespace corvala {

using Milliseconds = std::chrono::milliseconds;

// A downloaded recording as the media player reads it: the decoded bytes
// in a read-only buffer (it answers the player's seeks and reads itself)
// and the MIME type, which names the source for the player. Nothing is
// written to disk: recordings are personal data.
class BufferAudioSource : public QBuffer {
    Q_OBJECT
public:
    BufferAudioSource(QByteArray bytes, QString mimeType, QObject* parent = nullptr);

    const QString& mimeType() const { return mimeType_; }
    // "record.wav" and the like: the name the player guesses the format from.
    QUrl sourceUrl() const;

private:
    QByteArray bytes_;
    QString mimeType_;
};

struct PositionData {
    Milliseconds position{0};
    Milliseconds bufferedPosition{0};
    Milliseconds duration{0};

    friend bool operator==(const PositionData&, const PositionData&) = default;
};

// The player's position bar: "position / duration" above two thin tracks,
// the buffered part below and the position with its round thumb above.
// Dragging moves only the thumb; the end of a drag (or a click) reports
// the position chosen, in whole milliseconds.
class SeekBar : public QWidget {
    Q_OBJECT
public:
    SeekBar(PositionData data, std::function<void(Milliseconds)> onChangeEnd, QWidget* parent = nullptr);

    void setData(const PositionData& data);
    const PositionData& data() const { return data_; }
    // The thumb's place: the drag's while one is under way.
    Milliseconds shownPosition() const;
    QString timeText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF track() const;
    double valueAt(double x) const;

    PositionData data_;
    std::function<void(Milliseconds)> onChangeEnd_;
    std::optional<double> dragValue_;
};

// One value of the player (speed, volume) on a slider in an alert without
// buttons: the value with one decimal above a slider from min to max in ten
// steps; every move changes the player at once. A click outside closes it.
// The alert lives on the window, so whoever opens it closes it when it goes.
platform::overlays::AlertHandle showSliderDialog(QWidget& context, platform::state::Scope& scope, double max,
                                                 double min, std::function<void(double)> onChanged,
                                                 const QString& title, double value);

// The player of an open history row's recording: play, pause or replay,
// the speed and the volume on the left, the seek bar on the rest of the
// row. It downloads the record once, when it is made, and keeps it in
// memory; a record id of -1 or no number fetches nothing. A download that
// ends after the player went is dropped; a failed one is logged and leaves
// the player empty. Playback stops when the application is suspended. Its
// speed or volume dialog closes with it.
class PlayerControls : public QWidget {
    Q_OBJECT
public:
    PlayerControls(platform::state::Scope& scope, const nimbo::CallHistory& entry, QWidget* parent = nullptr);
    ~PlayerControls() override;

    QMediaPlayer& player() const { return *player_; }
    QAudioOutput& audioOutput() const { return *output_; }
    const BufferAudioSource* source() const { return source_; }
    SeekBar& seekBar() const { return *seekBar_; }
    QAbstractButton& playButton() const { return *play_; }
    QAbstractButton& speedButton() const { return *speed_; }
    QAbstractButton& volumeButton() const { return *volume_; }
    // The asset path the play button shows.
    QString playImage() const;

signals:
    // The download ended: with a source, or failed.
    void sourceLoaded();

private:
    void download(std::string recordId);
    void openSliderDialog(double max, double min, std::function<void(double)> onChanged, const QString& title,
                          double value);
    void load(QByteArray bytes, const QString& mimeType);
    void pressPlay();
    void showPlayState();

    platform::state::Scope& scope_;
    QMediaPlayer* player_;
    QAudioOutput* output_;
    BufferAudioSource* source_ = nullptr;
    SeekBar* seekBar_;
    QAbstractButton* play_;
    QAbstractButton* speed_;
    QAbstractButton* volume_;
    bool atEnd_ = false;
};

}  // namespace corvala
