#pragma once

#include <QStringList>
#include <deque>
#include <memory>

#include "app/features/settings/screens/desktop_ports.h"

namespace corvala {

// Answers each picker with the next queued answer (none: cancelled) when the
// test calls answer(); counts the pickers opened.
struct RecordingFolderPicker : settings_pages::FolderPicker {
    void chooseFolder(QWidget&, const QString& title, std::function<void(std::optional<QString>)> answer) override {
        titles << title;
        pending = std::move(answer);
    }
    void answer(std::optional<QString> folder) { std::exchange(pending, {})(std::move(folder)); }

    QStringList titles;
    std::function<void(std::optional<QString>)> pending;
};

// Keeps every address it is given; opens nothing.
struct RecordingUrlLauncher : settings_pages::UrlLauncher {
    bool open(const QUrl& url) override {
        opened << url.toString();
        return true;
    }
    QStringList opened;
};

}  // namespace corvala
