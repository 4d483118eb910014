#include "app/core/models/file_transfer/safe_file_name.h"

#include <QList>
#include <QString>

namespace corvala {
namespace {

constexpr qsizetype maxNameBytes = maxFileNameBytes - downloadSuffixBytes;

// Cuts whole characters off the end of `text` until its UTF-8 form fits.
QString fitted(QString text, qsizetype bytes) {
    while (!text.isEmpty() && text.toUtf8().size() > bytes) {
        text.chop(text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return text;
}

// Without the characters that are not shown, or that change how the rest is shown.
QString visible(const QString& text) {
    QString kept;
    for (const char32_t c : text.toUcs4()) {
        const auto category = QChar::category(c);
        if (category != QChar::Other_Control && category != QChar::Other_Format) kept += QString::fromUcs4(&c, 1);
    }
    return kept;
}

}  // namespace

std::string safeFileName(const std::string& offered) {
    QString name = QString::fromStdString(offered);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = visible(name.section(QLatin1Char('/'), -1));
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    if (name.isEmpty()) return "file";
    if (name.toUtf8().size() > maxNameBytes) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot > 0 ? fitted(name.mid(dot), maxNameBytes / 2) : QString();
        name = fitted(name.left(name.size() - (dot > 0 ? name.size() - dot : 0)),
                      maxNameBytes - extension.toUtf8().size()) +
               extension;
    }
    return name.toStdString();
}

}  // namespace corvala
