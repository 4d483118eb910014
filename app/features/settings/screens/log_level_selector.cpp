/*
 * Lets the user pick a log level on a slider and stores it at once. The slider starts at the
 * stored level, and from then on its valueChanged signal is the single path to the settings,
 * whether the handle is dragged or a key is pressed.
 */
#include "app/features/settings/screens/log_level_selector.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QToolTip>

#include "app/session/settings/settings_provider.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/scope.h"

namespace corvala::settings_pages {
namespace {
constexpr int highestLevel = 5;
}

LogLevelSelector::LogLevelSelector(platform::state::Scope& scope, std::function<void()> onLevelChanged,
                                   QWidget* parent)
    : QWidget(parent), slider_(new QSlider(Qt::Horizontal)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    slider_->setRange(0, highestLevel);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    slider_->setTickInterval(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    // Set before valueChanged is connected, so building the widget writes nothing back.
    slider_->setValue(scope.read(settingsProvider)->logLevel());
    grid->addWidget(slider_, 0, 0, 1, highestLevel + 1);
    for (int level = 0; level <= highestLevel; ++level) {
        auto* label = styles::plainLabel(QString::number(level));
        label->setFont(styles::DesignStorage::textStyles().regular12());
        const Qt::Alignment side = level == 0              ? Qt::AlignLeft
                                   : level == highestLevel ? Qt::AlignRight
                                                           : Qt::AlignHCenter;
        grid->addWidget(label, 1, level, side);
    }
    // sliderMoved comes only while the handle is dragged, so key steps show no tip.
    connect(slider_, &QSlider::sliderMoved, this,
            [this](int level) { QToolTip::showText(QCursor::pos(), QString::number(level), slider_); });
    // The scope is held by reference and must outlive the slider. The old level has to be read
    // before setLogLevel(), or the comparison would find no change.
    connect(slider_, &QSlider::valueChanged, this, [&scope, onLevelChanged = std::move(onLevelChanged)](int level) {
        const auto settings = scope.read(settingsProvider);
        const int old = settings->logLevel();
        settings->setLogLevel(level);
        if (level != old) onLevelChanged();
    });
}

}  // namespace corvala::settings_pages

#include "moc_log_level_selector.cpp"
