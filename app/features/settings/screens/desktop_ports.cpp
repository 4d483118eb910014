/*
 * Puts Qt behind the two desktop interfaces: a folder dialog that opens without blocking and
 * answers through a callback, and a hand-off of addresses to the desktop. The classes stay local
 * to this unit, so callers get them as the abstract types from the two factory functions at the
 * end.
 */
#include "app/features/settings/screens/desktop_ports.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>

namespace corvala::settings_pages {
namespace {

class DesktopFolderPicker : public FolderPicker {
public:
    void chooseFolder(QWidget& parent, const QString& title,
                      std::function<void(std::optional<QString>)> answer) override {
        auto* dialog = new QFileDialog(parent.window(), title);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        // Nothing here keeps the dialog after open() returns, so it deletes itself once closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto shared = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(answer));
        // finished comes after fileSelected, and also after a cancel.
        auto chosen = std::make_shared<std::optional<QString>>();
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                         [chosen](const QString& folder) { *chosen = folder; });
        // After a cancel, chosen is still empty, so the answer is nullopt.
        QObject::connect(dialog, &QFileDialog::finished, dialog, [shared, chosen](int) { (*shared)(*chosen); });
        dialog->open();
    }
};

class DesktopUrlLauncher : public UrlLauncher {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

}  // namespace

std::shared_ptr<FolderPicker> desktopFolderPicker() { return std::make_shared<DesktopFolderPicker>(); }
std::shared_ptr<UrlLauncher> desktopUrlLauncher() { return std::make_shared<DesktopUrlLauncher>(); }

}  // namespace corvala::settings_pages
