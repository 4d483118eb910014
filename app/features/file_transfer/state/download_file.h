#pragma once

// A received file on its way into the downloads folder. It is written as a
// new "<name>.part" (never an existing file, never through a symlink) and,
// once complete, renamed to the first free name of "name.ext",
// "name (1).ext", ... without replacing anything. A download that is not
// completed leaves nothing behind.

#include <QFile>
#include <QString>
#include <optional>

namespace corvala {

class DownloadFile {
public:
    // Creates the folder when it is missing; false when the file cannot be
    // created.
    bool open(const QString& folder, const QString& safeName);
    bool write(const char* data, qint64 size);
    // Closes and renames it; the saved path, none when that failed (the
    // ".part" is then removed).
    std::optional<QString> complete();
    // Removes the ".part" of a download that did not complete.
    void discard();

    bool isOpen() const { return part_.isOpen(); }

    ~DownloadFile() { discard(); }

private:
    QString folder_;
    QString name_;
    QFile part_;
};

}  // namespace corvala
