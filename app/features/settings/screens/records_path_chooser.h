#pragma once

#include <QWidget>

class QToolButton;

namespace platform::state {
class Scope;
}
namespace styles {
class TextField;
}

namespace corvala::settings_pages {

// The recordings folder, read-only, with a folder button. A press disables
// the row and, on the next turn of the event loop, opens the folder picker
// (folderPickerProvider); a chosen folder goes to Settings::setRecordsPath. A
// cancelled or failed picker writes nothing; the row is enabled again either
// way. The field follows every write of "recordsPath".
class RecordsPathChooser : public QWidget {
    Q_OBJECT
public:
    explicit RecordsPathChooser(platform::state::Scope& scope, QWidget* parent = nullptr);

    styles::TextField& field() { return *field_; }
    QToolButton& chooseButton() { return *choose_; }
    bool isBusy() const { return busy_; }

private:
    void press();
    void setBusy(bool busy);

    platform::state::Scope& scope_;
    styles::TextField* field_;
    QToolButton* choose_;
    bool busy_ = false;
};

}  // namespace corvala::settings_pages
