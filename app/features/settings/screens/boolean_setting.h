#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "app/session/settings/settings_table.h"

class QCheckBox;

namespace platform::state {
class Scope;
}

namespace corvala::settings_pages {

// A check box and its label. The box shows the stored setting (its default
// while absent) and follows every write of it; a click hands the new value to
// onChange, and the box then shows whatever the store holds.
class BooleanSetting : public QWidget {
    Q_OBJECT
public:
    BooleanSetting(platform::state::Scope& scope, std::function<void(bool)> onChange, const Setting<bool>& setting,
                   const QString& label, QWidget* parent = nullptr);

    QCheckBox& checkBox() { return *box_; }

private:
    QCheckBox* box_;
};

}  // namespace corvala::settings_pages
