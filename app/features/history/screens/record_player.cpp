/*
 * Fetches a call's recording and plays it from memory behind a row of buttons and a seek bar. The
 * constructor wires the widgets to one media player and then starts the download, whose decoded
 * bytes load() wraps in a buffer device for the player. Clicks and finished drags act on the
 * player, and its signals come back to redraw the bar, the speed text and the play button. The end
 * of the recording is remembered apart, in atEnd_, until the next play press or seek.
 */
#include "app/features/history/screens/record_player.h"

#include <QAudioOutput>
#include <QCoroTask>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/core/logging/app_log.h"
#include "app/features/history/screens/record_values.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/alert.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "nimbo_api/client/api.h"

namespace corvala {
namespace {

constexpr int kTrackLeft = 20;
constexpr int kThumbRadius = 5;
constexpr int kSliderSteps = 10;

QToolButton* flatButton(const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The asset path is kept as a property beside the icon, because a QIcon does not tell which asset
// it came from; playImage() reads it back.
void setImage(QAbstractButton& button, const icons::SvgGenImage& image, int size) {
    button.setIcon(image.icon({.width = size, .height = size}));
    button.setIconSize({size, size});
    button.setProperty("image", image.path());
}

Milliseconds recordDuration(const nimbo::CallHistory& entry) {
    // An entry without a record or a duration counts as 0 s, and a fraction is cut off: 12.9
    // becomes 12 s. The bar shows this until the player reports its own duration.
    const double seconds = entry.record && entry.record->duration ? *entry.record->duration : 0;
    return std::chrono::seconds(static_cast<std::int64_t>(seconds));
}

}  // namespace

BufferAudioSource::BufferAudioSource(QByteArray bytes, QString mimeType, QObject* parent)
    : QBuffer(parent), bytes_(std::move(bytes)), mimeType_(std::move(mimeType)) {
    // The device reads bytes_ in place, so the member must stay unchanged while the player uses
    // this object.
    setBuffer(&bytes_);
    open(QIODevice::ReadOnly);
}

QUrl BufferAudioSource::sourceUrl() const {
    const QString suffix = QMimeDatabase().mimeTypeForName(mimeType_).preferredSuffix();
    return QUrl(QStringLiteral("record.") + (suffix.isEmpty() ? QStringLiteral("wav") : suffix));
}

SeekBar::SeekBar(PositionData data, std::function<void(Milliseconds)> onChangeEnd, QWidget* parent)
    : QWidget(parent), data_(data), onChangeEnd_(std::move(onChangeEnd)) {
    setObjectName(QStringLiteral("seek"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SeekBar::setData(const PositionData& data) {
    if (data == data_) return;
    data_ = data;
    update();
}

Milliseconds SeekBar::shownPosition() const {
    // A drag wins over the player's position, so reports that arrive meanwhile do not pull the
    // thumb away. The cap keeps a position past the end on the track.
    const double position = dragValue_ ? *dragValue_ : static_cast<double>(data_.position.count());
    return Milliseconds(static_cast<std::int64_t>(std::min(position, static_cast<double>(data_.duration.count()))));
}

QString SeekBar::timeText() const {
    return playerTimeText(data_.position) + QLatin1Char('/') + playerTimeText(data_.duration);
}

QSize SeekBar::sizeHint() const { return {200, 36}; }

QRectF SeekBar::track() const { return QRectF(kTrackLeft, height() - 12, width() - 2 * kTrackLeft, 2); }

double SeekBar::valueAt(double x) const {
    const QRectF line = track();
    // max() avoids dividing by zero or a negative width in a narrow widget, and clamp() lets a
    // drag run past either end. With a track from 20 to 220 and 60000 ms, x = 70 gives the share
    // 0.25 and so 15000.
    const double share = std::clamp((x - line.left()) / std::max(1.0, line.width()), 0.0, 1.0);
    return share * static_cast<double>(data_.duration.count());
}

void SeekBar::paintEvent(QPaintEvent*) {
    const auto& colours = styles::DesignStorage::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = styles::DesignStorage::textStyles().regular10();
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(colours.midGrey());
    painter.drawText(QPointF(kTrackLeft, 4 + painter.fontMetrics().ascent()), timeText());

    const QRectF line = track();
    const double duration = static_cast<double>(data_.duration.count());
    // A duration of 0 gives the share 0 instead of a division by zero, and a value past the
    // duration counts as full.
    const auto shareOf = [duration](double value) { return duration > 0 ? std::min(value, duration) / duration : 0.0; };
    painter.fillRect(line, colours.nearWhite());
    const double buffered = shareOf(static_cast<double>(data_.bufferedPosition.count()));
    painter.fillRect(QRectF(line.topLeft(), QSizeF(line.width() * buffered, line.height())), colours.darkBlue());
    const double shown = shareOf(static_cast<double>(shownPosition().count()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.darkBlue());
    painter.drawEllipse(QPointF(line.left() + line.width() * shown, line.center().y()), kThumbRadius, kThumbRadius);
}

void SeekBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragValue_ = valueAt(event->position().x());
    update();
}

void SeekBar::mouseMoveEvent(QMouseEvent* event) {
    if (!dragValue_) return;
    dragValue_ = valueAt(event->position().x());
    update();
}

void SeekBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragValue_ || event->button() != Qt::LeftButton) return;
    const auto chosen = Milliseconds(std::llround(valueAt(event->position().x())));
    // The drag ends before the callback runs, so the thumb follows the data again, including a new
    // position the callback brings about.
    dragValue_.reset();
    update();
    if (onChangeEnd_) onChangeEnd_(chosen);
}

platform::overlays::AlertHandle showSliderDialog(QWidget& context, platform::state::Scope& scope, double max,
                                                 double min, std::function<void(double)> onChanged,
                                                 const QString& title, double value) {
    auto* content = new QWidget;
    content->setFixedHeight(100);
    auto* column = new QVBoxLayout(content);
    auto* shown = styles::plainLabel(QString::number(value, 'f', 1));
    shown->setObjectName(QStringLiteral("value"));
    shown->setAlignment(Qt::AlignCenter);
    column->addWidget(shown);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setRange(0, kSliderSteps);
    slider->setPageStep(1);
    // The slider counts whole steps: from 0.5 to 1.5 one step is 0.1, so the value 1.0 sits at 5.
    const double step = (max - min) / kSliderSteps;
    // Set before the connection below, so that opening the dialog does not call onChanged. The
    // slider takes the nearest step, while the label keeps the value as passed until the first
    // move.
    slider->setValue(static_cast<int>(std::lround((std::clamp(value, min, max) - min) / step)));
    QObject::connect(slider, &QSlider::valueChanged, shown, [shown, onChanged = std::move(onChanged), min, step](int at) {
        const double chosen = min + at * step;
        shown->setText(QString::number(chosen, 'f', 1));
        onChanged(chosen);
    });
    column->addWidget(slider);
    return components::simpleAlert(context, scope.read(corvala::textsProvider), components::AlertKind::none, title,
                                   std::nullopt, {.content = content});
}

PlayerControls::PlayerControls(platform::state::Scope& scope, const nimbo::CallHistory& entry, QWidget* parent)
    : QWidget(parent), scope_(scope), player_(new QMediaPlayer(this)), output_(new QAudioOutput(this)) {
    setObjectName(QStringLiteral("player"));
    player_->setAudioOutput(output_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    play_ = flatButton("play");
    connect(play_, &QAbstractButton::clicked, this, &PlayerControls::pressPlay);
    row->addWidget(play_);
    speed_ = flatButton("speed");
    speed_->setText(QStringLiteral("1x"));
    QFont speedFont = speed_->font();
    speedFont.setPointSize(11);
    speed_->setFont(speedFont);
    connect(player_, &QMediaPlayer::playbackRateChanged, speed_,
            [this](qreal rate) { speed_->setText(QString::number(rate, 'f', 1) + QLatin1Char('x')); });
    connect(speed_, &QAbstractButton::clicked, this, [this] {
        // The dialog sits on the window, not inside this widget, so its callback holds the player
        // through a QPointer and does nothing once the player is gone.
        openSliderDialog(
            1.5, 0.5, [player = QPointer(player_)](double rate) { if (player) player->setPlaybackRate(rate); },
            scope_.read(textsProvider).historyEntryAudioRecSpeed(), player_->playbackRate());
    });
    row->addWidget(speed_);
    volume_ = flatButton("volume");
    setImage(*volume_, icons::IconStorage::x16().audio(), 22);
    connect(volume_, &QAbstractButton::clicked, this, [this] {
        openSliderDialog(
            1, 0, [output = QPointer(output_)](double volume) { if (output) output->setVolume(volume); },
            scope_.read(textsProvider).historyEntryAudioRecVolume(), output_->volume());
    });
    row->addWidget(volume_);

    // Seeking after the end clears atEnd_, so the next press plays from the chosen place instead
    // of rewinding to 0.
    seekBar_ = new SeekBar({.duration = recordDuration(entry)}, [this](Milliseconds at) {
        atEnd_ = false;
        player_->setPosition(at.count());
        showPlayState();
    });
    row->addWidget(seekBar_, 1);

    // bufferProgress() is a share from 0 to 1: 0.5 of 60000 ms marks 30000 ms as buffered. Each of
    // the three signals rebuilds the whole data, so their order does not matter.
    const auto follow = [this] {
        const auto duration = Milliseconds(player_->duration());
        seekBar_->setData({.position = Milliseconds(player_->position()),
                           .bufferedPosition = Milliseconds(std::llround(player_->bufferProgress() * duration.count())),
                           .duration = duration});
    };
    connect(player_, &QMediaPlayer::positionChanged, this, follow);
    connect(player_, &QMediaPlayer::durationChanged, this, follow);
    connect(player_, &QMediaPlayer::bufferProgressChanged, this, follow);
    connect(player_, &QMediaPlayer::playbackStateChanged, this, &PlayerControls::showPlayState);
    // Later statuses leave atEnd_ set. The button is refreshed here as well as on a state change,
    // so it ends up right whichever signal comes last.
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) atEnd_ = true;
        showPlayState();
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [](QMediaPlayer::Error, const QString& error) {
        logging::appLog().error("A stream error occurred: " + error.toStdString());
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationSuspended) player_->stop();
    });
    showPlayState();

    // The download starts last because its coroutine runs at once up to the first wait, and
    // everything load() touches must exist by then.
    const std::string recordId = entry.record && entry.record->id ? *entry.record->id : std::string();
    if (const auto requested = recordRequestId(recordId)) {
        download(*requested);
    } else if (recordId != "-1") {
        // Reached for an empty id or a text such as "abc"; the plain -1 of a call without a record
        // stays silent.
        logging::appLog().error("History: no record to fetch for the id " + recordId);
    }
}

// Stopping here, while the members are still whole, matters because a state signal raised by it
// runs showPlayState(), which uses the play button.
PlayerControls::~PlayerControls() { player_->stop(); }

QString PlayerControls::playImage() const { return play_->property("image").toString(); }

void PlayerControls::download(std::string recordId) {
    // The lambda must capture nothing: the coroutine outlives this temporary closure, while
    // parameters are copied into its frame. The QPointer turns null when the controls go, and the
    // shared pointer keeps the API object alive through the wait.
    [](QPointer<PlayerControls> self, std::shared_ptr<nimbo::Api> api, std::string id) -> QCoro::Task<> {
        try {
            const nimbo::FileData file = co_await api->getRecordData(id);
            if (!self) co_return;  // the row closed while the record was on its way
            self->load(QByteArray::fromBase64(QByteArray::fromStdString(file.data)),
                       QString::fromStdString(file.mimeType));
        } catch (const std::exception& error) {
            logging::appLog().error("History: the record " + id + " could not be fetched: " + error.what());
            // A failed fetch raises the signal too, so a listener waiting for the download to end
            // is not left hanging.
            if (self) emit self->sourceLoaded();
        }
    }(this, scope_.read(apiProvider), std::move(recordId));
}

// The dialog lives on the window's alert host, above the history screen:
// it closes when the player goes (a closed row, a sign-out).
void PlayerControls::openSliderDialog(double max, double min, std::function<void(double)> onChanged,
                                      const QString& title, double value) {
    showSliderDialog(*this, scope_, max, min, std::move(onChanged), title, value).closeWith(this);
}

void PlayerControls::load(QByteArray bytes, const QString& mimeType) {
    source_ = new BufferAudioSource(std::move(bytes), mimeType, this);
    player_->setSourceDevice(source_, source_->sourceUrl());
    emit sourceLoaded();
}

void PlayerControls::pressPlay() {
    // At the end the position goes back to 0 first, so the press replays the recording; otherwise
    // play() goes on from where the player stands.
    if (atEnd_) {
        atEnd_ = false;
        player_->setPosition(0);
        player_->play();
    } else if (player_->playbackState() == QMediaPlayer::PlayingState) {
        player_->pause();
    } else {
        player_->play();
    }
    showPlayState();
}

void PlayerControls::showPlayState() {
    // The end is tested first: the player is no longer playing then, and the last branch would
    // show the play image instead of the reload one.
    if (atEnd_) {
        setImage(*play_, icons::IconStorage::x16().reload(), 24);
    } else if (player_->playbackState() == QMediaPlayer::PlayingState) {
        setImage(*play_, icons::IconStorage::x32().pause(), 24);
    } else {
        setImage(*play_, icons::IconStorage::x32().play(), 24);
    }
}

}  // namespace corvala

#include "moc_record_player.cpp"
