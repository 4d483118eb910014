#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace platform::state {
class Scope;
}

namespace corvala::settings_pages {

// "About": the product with this build's version, the notice on the media
// libraries, the maker's site (opened in the browser) and a button that
// opens the application-data folder, which holds "logs".
class AboutSettings : public QWidget {
    Q_OBJECT
public:
    explicit AboutSettings(platform::state::Scope& scope, QWidget* parent = nullptr);

    QLabel& version() { return *version_; }
    QLabel& notice() { return *notice_; }
    QLabel& site() { return *site_; }
    QPushButton& openFolderButton() { return *openFolder_; }

private:
    QLabel* version_;
    QLabel* notice_;
    QLabel* site_;
    QPushButton* openFolder_;
};

}  // namespace corvala::settings_pages
