#pragma once

#include <QWidget>

class QPushButton;

namespace platform::state {
class Scope;
}

namespace corvala::settings_pages {

class DraggableCodecs;

// "Codecs": the user's codec list and "Default", which asks first and then
// puts back the default list.
class Codecs : public QWidget {
    Q_OBJECT
public:
    explicit Codecs(platform::state::Scope& scope, QWidget* parent = nullptr);

    DraggableCodecs& list() { return *list_; }
    QPushButton& defaultButton() { return *reset_; }

private:
    DraggableCodecs* list_;
    QPushButton* reset_;
};

}  // namespace corvala::settings_pages
