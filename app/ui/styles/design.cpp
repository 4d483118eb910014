/*
 * Keeps the colours and text styles in two process-wide holders, which setDesign() fills and the
 * accessors read.
 */
#include "app/ui/styles/design.h"

#include "app/ui/icons/design_holder.h"

namespace styles {
namespace {

icons::DesignHolder<BaseColors> storedColors("DesignStorage::colors");
icons::DesignHolder<BaseTextStyles> storedTextStyles("DesignStorage::textStyles");

}  // namespace

QFont OvtTextStyles::font(int pixelSize, QFont::Weight weight) {
    // The name leads to Inter only through the substitution made by registerBrandFont(); without
    // it Qt picks some other font.
    QFont font(brandFontFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

void DesignStorage::setDesign() {
    storedTextStyles.fill(std::make_unique<const OvtTextStyles>());
    storedColors.fill(std::make_unique<const OvtColors>());
}

const BaseColors& DesignStorage::colors() { return storedColors.read(); }
const BaseTextStyles& DesignStorage::textStyles() { return storedTextStyles.read(); }

}  // namespace styles
