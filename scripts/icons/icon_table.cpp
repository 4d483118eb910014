/*
 * Reads the tab-separated image table into checked rows and stops at the first bad one.
 * readIconTable() skips blank and comment lines and splits the others; parseRow() checks the
 * fields and throws invalid_argument without a position, which the reader catches to add file and
 * line.
 */
#include "scripts/icons/icon_table.h"

#include <QFile>
#include <QTextStream>
#include <stdexcept>

namespace icon_glyphs {
namespace {

IconRow parseRow(const QStringList& fields) {
    if (fields.size() != 4) throw std::invalid_argument("a row has four fields");
    IconRow row{.path = fields[0], .kind = SourceKind::drawn, .glyph = {}, .box = 0, .padding = 0};
    const QString& source = fields[1];
    if (source.startsWith(QLatin1String("icon:"))) {
        row.kind = SourceKind::iconFont;
        // Drops the five characters of the prefix: icon:call leaves call.
        row.glyph = source.mid(5);
    } else if (source.startsWith(QLatin1String("inter:"))) {
        row.kind = SourceKind::inter;
        row.glyph = source.mid(6);
    } else if (source != QLatin1String("drawn")) {
        throw std::invalid_argument("unknown source " + source.toStdString());
    }
    if (row.kind != SourceKind::drawn && row.glyph.isEmpty()) throw std::invalid_argument("the glyph is missing");
    bool boxRead = false;
    bool paddingRead = false;
    row.box = fields[2].toInt(&boxRead);
    row.padding = fields[3].toDouble(&paddingRead);
    // The padding must leave some width inside: box 24 accepts 11.5 but not 12, where nothing
    // would remain. Negative padding passes.
    if (!boxRead || row.box <= 0 || !paddingRead || 2 * row.padding >= row.box) {
        throw std::invalid_argument("the box or the padding is not a usable number");
    }
    // The path is later joined to an output root, so two dots in a row are refused anywhere in it,
    // even inside a file name.
    if (!row.path.startsWith(QLatin1String("assets/")) || !row.path.endsWith(QLatin1String(".svg")) ||
        row.path.contains(QLatin1String(".."))) {
        throw std::invalid_argument("the path is not an SVG file under assets/");
    }
    return row;
}

}  // namespace

std::vector<IconRow> readIconTable(const QString& file) {
    QFile table(file);
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error(file.toStdString() + ": cannot be read");
    }
    std::vector<IconRow> rows;
    QTextStream lines(&table);
    // Skipped lines are counted too, so the number matches the line in the file.
    for (int number = 1; !lines.atEnd(); ++number) {
        const QString line = lines.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        try {
            // Runs of tabs count as one separator, so columns can be aligned; a field left empty
            // therefore shows up as a wrong field count.
            rows.push_back(parseRow(line.split(QLatin1Char('\t'), Qt::SkipEmptyParts)));
        } catch (const std::invalid_argument& error) {
            throw std::runtime_error(QStringLiteral("%1:%2: ").arg(file).arg(number).toStdString() + error.what());
        }
    }
    return rows;
}

}  // namespace icon_glyphs
