// corvala_icon_glyphs <table> <root>: writes every image of the table that is
// made from a glyph to <root>/<asset path> and prints the asset path of every
// row of the table, drawn ones too, one per line. scripts/make-icons runs it
// over the project's root; the icon tests run it into a scratch folder and
// compare. Exits with 1 and a message on the first row it cannot make.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "scripts/icons/glyph_outline.h"
#include "scripts/icons/icon_table.h"
#include "scripts/icons/svg_document.h"

namespace {

void write(const QString& file, const QByteArray& content) {
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size()) {
        throw std::runtime_error(file.toStdString() + ": cannot be written");
    }
}

void makeImages(const QString& tableFile, const QDir& root) {
    const icon_glyphs::GlyphOutlines outlines(QStringLiteral(CORVALA_ICON_FONT),
                                              QStringLiteral(CORVALA_ICON_CODE_POINTS),
                                              QStringLiteral(CORVALA_INTER_REGULAR));
    for (const icon_glyphs::IconRow& row : icon_glyphs::readIconTable(tableFile)) {
        if (row.kind != icon_glyphs::SourceKind::drawn) {
            try {
                write(root.filePath(row.path), icon_glyphs::svgDocument(outlines.outline(row), row.box));
            } catch (const std::runtime_error& error) {
                throw std::runtime_error(row.path.toStdString() + ": " + error.what());
            }
        }
        std::printf("%s\n", qPrintable(row.path));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: corvala_icon_glyphs <table> <root>\n");
        return 2;
    }
    try {
        makeImages(arguments[0], QDir(arguments[1]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvala_icon_glyphs: %s\n", error.what());
        return 1;
    }
    return 0;
}
