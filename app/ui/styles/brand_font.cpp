/*
 * Loads the brand font's faces from the resources and maps the brand family to them, once per
 * process.
 */
#include "app/ui/styles/brand_font.h"

#include <QFont>
#include <QFontDatabase>

#include "app/ui/styles/design.h"

namespace styles {
namespace {

bool addFaces() {
    bool added = true;
    for (const char* face : {"Regular", "Medium", "Black"}) {
        const QString file = QStringLiteral(":/fonts/Inter-%1.otf").arg(QLatin1String(face));
        // The call stands before the && so that one failed face does not keep the rest from
        // loading.
        added = QFontDatabase::addApplicationFont(file) >= 0 && added;
    }
    QFont::insertSubstitution(brandFontFamily, QStringLiteral("Inter"));
    return added;
}

}  // namespace

bool registerBrandFont() {
    // Later calls return the first result, a failure included.
    static const bool registered = addFaces();
    return registered;
}

}  // namespace styles
