#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/session/settings/settings_table.h"

class QLabel;

namespace platform::state {
class Scope;
}
namespace styles {
class TextField;
}

namespace corvala::settings_pages {

// A labelled field of digits that saves when it loses the focus: the text,
// when it is not empty and the stored value of the setting is absent or
// another number, goes to onSave. An empty field shows "Field <label> cannot
// be empty" under it and saves nothing; so does a number outside the row's
// bounds, with the bounds in the error. The text lives in the row: a later
// write of the key elsewhere does not change it.
class TextSetting : public QWidget {
    Q_OBJECT
public:
    struct Bounds {
        int least;
        int most;
    };

    TextSetting(platform::state::Scope& scope, const QString& label, const QString& unit, int maxLength,
                std::function<void(const QString&)> onSave, const QString& initialText, const Setting<int>& setting,
                std::optional<Bounds> bounds = std::nullopt, QWidget* parent = nullptr);

    styles::TextField& field() { return *field_; }
    // Empty while the text is valid.
    QString errorText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool validate();
    void checkIfSaveNeeded();

    platform::state::Scope& scope_;
    QString label_;
    std::function<void(const QString&)> onSave_;
    Setting<int> setting_;
    std::optional<Bounds> bounds_;
    styles::TextField* field_;
    QLabel* error_;
};

}  // namespace corvala::settings_pages
