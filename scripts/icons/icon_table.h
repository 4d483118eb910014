#pragma once

// The table of the app's images (icons.tsv). One row per image, four fields
// separated by tabs: the asset path, the source, the side of the square
// viewBox and the padding inside it; blank lines and lines starting with "#"
// are comments. A source is "icon:<name>" (a glyph of the icon font by its
// name), "inter:<character>" (a glyph of Inter Regular) or "drawn" (a file
// kept by hand, which the tool leaves alone).

#include <QString>
#include <vector>

namespace icon_glyphs {

enum class SourceKind { iconFont, inter, drawn };

struct IconRow {
    QString path;  // "assets/ovt/x16x16/audio.svg"
    SourceKind kind;
    QString glyph;  // the icon's name or the character; empty when drawn
    int box;
    double padding;
};

// Throws std::runtime_error naming the file and line of a malformed row.
std::vector<IconRow> readIconTable(const QString& file);

}  // namespace icon_glyphs
