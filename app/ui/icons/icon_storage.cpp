/*
 * Owns the process-wide instance of each icon set and builds the images' paths.
 * IconStorage::setDesign() must run first: it fills one holder per set, and the accessors only
 * read those holders.
 */
#include "app/ui/icons/icon_storage.h"

#include "app/ui/icons/design_holder.h"

namespace icons {
namespace {

// The name given here is used in the exception's message, so it should match the accessor that
// reads the holder.
DesignHolder<logos> storedLogos("IconStorage::appLogos");
DesignHolder<x8x8> storedX8("IconStorage::x8");
DesignHolder<x16x16> storedX16("IconStorage::x16");
DesignHolder<x24x24> storedX24("IconStorage::x24");
DesignHolder<x32x32> storedX32("IconStorage::x32");
DesignHolder<variable> storedVardim("IconStorage::vardim");

}  // namespace

// For tickUp() of the x8x8 set this gives "assets/ovt/x8x8/tickUp.svg".
SvgGenImage IconSet::image(const char* name) const {
    return SvgGenImage(brandFolder() + QLatin1Char('/') + QLatin1String(folder_) + QLatin1Char('/') +
                       QLatin1String(name) + QStringLiteral(".svg"));
}

// Filling again destroys the previous sets.
void IconStorage::setDesign() {
    storedLogos.fill(std::make_unique<const logos_ovt>());
    storedX8.fill(std::make_unique<const x8x8_ovt>());
    storedX16.fill(std::make_unique<const x16x16_ovt>());
    storedX24.fill(std::make_unique<const x24x24_ovt>());
    storedX32.fill(std::make_unique<const x32x32_ovt>());
    storedVardim.fill(std::make_unique<const variable_ovt>());
}

const logos& IconStorage::appLogos() { return storedLogos.read(); }
const x8x8& IconStorage::x8() { return storedX8.read(); }
const x16x16& IconStorage::x16() { return storedX16.read(); }
const x24x24& IconStorage::x24() { return storedX24.read(); }
const x32x32& IconStorage::x32() { return storedX32.read(); }
const variable& IconStorage::vardim() { return storedVardim.read(); }

}  // namespace icons
