#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/core/l10n/corvala_localizations.h"

class QLabel;

namespace styles {
class TextField;
}

namespace corvala {

class CallThemePanelNotifier;

// The form of the create-call-theme dialog, 200 × 200: two outlined fields,
// Name (at most 50 characters) and Comment (at most 100), both required.
// A field's check runs as it is edited and on save(); its error shows
// under it. Right after the form is first shown the panel's stored texts are
// emptied, so nothing of an earlier dialog remains; a panel that has gone
// meanwhile is left alone.
class CreateNewCallTheme : public QWidget {
    Q_OBJECT
public:
    static constexpr int nameMaxLength = 50;
    static constexpr int commentMaxLength = 100;

    CreateNewCallTheme(l10n::CorvalaLocalizations texts, std::weak_ptr<CallThemePanelNotifier> holders,
                       QWidget* parent = nullptr);

    // The text of `emptyError` for the label when the value holds nothing
    // but blanks (a blank name would reach every operator of the group as an
    // empty theme), otherwise none.
    std::optional<QString> emptyValidator(const QString& value, const QString& label) const;
    // Checks both fields, showing their errors; when both pass, stores their
    // trimmed texts in the panel's holders. Whether they passed.
    bool save();

    styles::TextField& nameField() { return *name_; }
    styles::TextField& commentField() { return *comment_; }
    QString nameError() const;
    QString commentError() const;

private:
    bool check(styles::TextField& field, QLabel& error);

    l10n::CorvalaLocalizations texts_;
    std::weak_ptr<CallThemePanelNotifier> holders_;
    styles::TextField* name_;
    styles::TextField* comment_;
    QLabel* nameError_;
    QLabel* commentError_;
};

}  // namespace corvala
