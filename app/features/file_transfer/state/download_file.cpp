#include "app/features/file_transfer/state/download_file.h"

#include <fcntl.h>
#include <stdio.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <string_view>

#include "app/core/models/file_transfer/safe_file_name.h"

namespace corvala {
namespace {

// "report.pdf", "report (1).pdf", ...; a name without extension (or with
// only a leading dot, which a safe name never has) gets the number at its end.
QString numbered(const QString& name, int n) {
    if (n == 0) return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    return dot > 0 ? name.left(dot) + suffix + name.mid(dot) : name + suffix;
}

constexpr int maxNumber = 10000;
// A safe name leaves room for the largest number and the ".part".
static_assert(std::string_view(" (9999)").size() + std::string_view(".part").size() == downloadSuffixBytes);

}  // namespace

bool DownloadFile::open(const QString& folder, const QString& safeName) {
    folder_ = folder;
    name_ = safeName;
    if (QDir().mkpath(folder)) {
        for (int n = 0; n < maxNumber; ++n) {
            part_.setFileName(QDir(folder).filePath(numbered(safeName, n) + QStringLiteral(".part")));
            if (part_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
            const QFileInfo taken(part_.fileName());
            if (!taken.exists() && !taken.isSymLink()) break;
        }
    }
    // The name last tried is somebody else's file: never discard it.
    part_.setFileName(QString());
    return false;
}

bool DownloadFile::write(const char* data, qint64 size) { return part_.write(data, size) == size; }

std::optional<QString> DownloadFile::complete() {
    if (!part_.isOpen() || !part_.flush()) {
        discard();
        return std::nullopt;
    }
    part_.close();
    const QByteArray from = QFile::encodeName(part_.fileName());
    for (int n = 0; n < maxNumber; ++n) {
        const QString target = QDir(folder_).filePath(numbered(name_, n));
        const QByteArray to = QFile::encodeName(target);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
            part_.setFileName(QString());
            return target;
        }
        if (errno != EEXIST) break;
    }
    discard();
    return std::nullopt;
}

void DownloadFile::discard() {
    if (part_.fileName().isEmpty()) return;
    part_.close();
    part_.remove();
    part_.setFileName(QString());
}

}  // namespace corvala
