#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "platform/state/declare.h"

class QWidget;

namespace corvala::settings_pages {

// Asks the user for a folder without blocking the event loop; the answer
// (none when cancelled or failed) comes through the callback, once.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    virtual void chooseFolder(QWidget& parent, const QString& title,
                              std::function<void(std::optional<QString>)> answer) = 0;
};

// Hands an address (a web page or a file:// folder) to the desktop; false
// when nothing took it.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool open(const QUrl& url) = 0;
};

// QFileDialog in its non-blocking form, modal to the parent's window.
std::shared_ptr<FolderPicker> desktopFolderPicker();
// QDesktopServices::openUrl.
std::shared_ptr<UrlLauncher> desktopUrlLauncher();

inline const auto folderPickerProvider = platform::state::derived(
    [](platform::state::Ref&) { return desktopFolderPicker(); }, {.name = "folderPickerProvider"});
inline const auto urlLauncherProvider = platform::state::derived(
    [](platform::state::Ref&) { return desktopUrlLauncher(); }, {.name = "urlLauncherProvider"});

}  // namespace corvala::settings_pages
