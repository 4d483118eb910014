/*
 * Keeps a check box in step with a stored setting in both directions. Values from the store pass
 * through show, which sets the box silently, and clicks pass to onChange, after which the store is
 * read again.
 */
#include "app/features/settings/screens/boolean_setting.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "app/features/settings/screens/setting_row_style.h"
#include "app/session/settings/setting_values.h"
#include "platform/state/bind.h"

namespace corvala::settings_pages {

BooleanSetting::BooleanSetting(platform::state::Scope& scope, std::function<void(bool)> onChange,
                               const Setting<bool>& setting, const QString& label, QWidget* parent)
    : QWidget(parent), box_(new QCheckBox) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box_);
    auto* text = rowLabel(label);
    // Lifts any width limit the row label came with, so that the stretch factor below can take
    // effect.
    text->setMaximumWidth(QWIDGETSIZE_MAX);
    text->setBuddy(box_);
    row->addWidget(text, 1);
    const auto show = [this](bool checked) {
        // Without the blocker, setChecked would emit toggled for a change the user did not make.
        const QSignalBlocker quiet(box_);
        box_->setChecked(checked);
    };
    platform::state::watch(this, scope, [show, setting](platform::state::Ref& ref) {
        show(ref.watch(settingProvider(setting)));
    });
    // clicked is not emitted by setChecked, so a value coming from the store cannot call onChange.
    connect(box_, &QCheckBox::clicked, this, [&scope, onChange = std::move(onChange), show, setting](bool checked) {
        onChange(checked);
        // Qt has already flipped the box by now. If onChange left the store as it was, no watch
        // would fire, and this line brings the old value back.
        show(scope.read(settingProvider(setting)));
    });
}

}  // namespace corvala::settings_pages

#include "moc_boolean_setting.cpp"
