#pragma once

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "app/session/settings/setting_values.h"
#include "platform/state/bind.h"

namespace corvala::settings_pages {

// The floating label of a drop-down row.
QLabel* dropdownLabel(const QString& text);

// A drop-down under its label. It shows what `shown` reads (watched, so it
// follows every write elsewhere); a value outside the items selects nothing.
// A choice shows at once and goes to onChange.
class DropdownSetting : public QWidget {
    Q_OBJECT
public:
    template <typename V>
    using Items = std::vector<std::pair<V, QString>>;

    template <typename V>
    DropdownSetting(platform::state::Scope& scope, const QString& label, std::function<V(platform::state::Ref&)> shown,
                    Items<V> items, std::function<void(const V&)> onChange, QWidget* parent = nullptr)
        : QWidget(parent), combo_(new QComboBox) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(dropdownLabel(label));
        column->addWidget(combo_);
        for (const auto& [value, text] : items) combo_->addItem(text);
        auto values = std::make_shared<std::vector<V>>();
        for (const auto& item : items) values->push_back(item.first);
        platform::state::watch(this, scope, [this, values, shown = std::move(shown)](platform::state::Ref& ref) {
            const V current = shown(ref);
            int index = -1;
            for (std::size_t i = 0; i < values->size(); ++i) {
                if ((*values)[i] == current) index = static_cast<int>(i);
            }
            const QSignalBlocker quiet(combo_);
            combo_->setCurrentIndex(index);
        });
        QObject::connect(combo_, &QComboBox::activated, this,
                         [values, onChange = std::move(onChange)](int index) { onChange((*values).at(index)); });
    }

    // Shows the setting's stored value, or its default while absent.
    template <typename V>
    DropdownSetting(platform::state::Scope& scope, const QString& label, const Setting<V>& setting, Items<V> items,
                    std::function<void(const V&)> onChange, QWidget* parent = nullptr)
        : DropdownSetting(
              scope, label,
              std::function<V(platform::state::Ref&)>(
                  [setting](platform::state::Ref& ref) { return ref.watch(settingProvider(setting)); }),
              std::move(items), std::move(onChange), parent) {}

    QComboBox& comboBox() { return *combo_; }

private:
    QComboBox* combo_;
};

}  // namespace corvala::settings_pages
