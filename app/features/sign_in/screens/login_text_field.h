#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/core/l10n/corvala_localizations.h"
#include "app/session/window/window_state.h"

class QLabel;
class QLineEdit;
class QHBoxLayout;

namespace styles {
class TextField;
}

namespace corvala::auth {

// One input of the login form, 280 px wide: the theme's field with its
// floating label, a button at its end (a menu, the eye, reload) and an error
// line below. While its error line shows, the field has asked the window for
// 20 px more; it gives them back when the error goes.
class LoginTextField : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 280;
    static constexpr int errorRoom = 20;

    struct Config {
        QString label;
        // False: never an error.
        bool required = true;
        // The server's mark on the field, named by the field's label.
        std::function<std::optional<QString>(const QString& label)> validator;
        // Enter in the field.
        std::function<void()> onSubmit;
        // A relative step of the window's height.
        std::function<void(WindowSizeAction, int)> windowStep;
    };

    explicit LoginTextField(Config config, QWidget* parent = nullptr);

    QLineEdit& lineEdit();
    const QString& label() const { return config_.label; }
    void setLabel(const QString& label);
    // Puts the text in unless it is there already (keeps the cursor).
    void setText(const QString& text);
    void setObscure(bool obscure);
    // Taken over; placed at the field's end.
    void setSuffix(QWidget* suffix);
    // A standing hint shown as the error line while the field has no error.
    void setErrorText(std::optional<QString> hint);

    // Checks the field, shows the outcome and takes or gives back the
    // window's room for it; true without an error.
    bool validate(const l10n::CorvalaLocalizations& texts);
    // The error line as shown; empty when none.
    QString errorLine() const;

private:
    void showErrorLine();

    Config config_;
    styles::TextField* field_;
    QHBoxLayout* row_;
    QLabel* errorLabel_;
    std::optional<QString> error_;
    std::optional<QString> hint_;
    WindowSizeAction sizeAction_ = WindowSizeAction::shrink;
};

}  // namespace corvala::auth
