/*
 * Maps contact and number kinds to their pictures, and a directory number's kind to the kind it is
 * dialled with. Each function is a plain lookup without state, and kinds without an entry of their
 * own get a fallback.
 */
#include "app/ui/components/contact_icons.h"

#include "app/ui/icons/icon_storage.h"

namespace components {

icons::SvgGenImage getContactIconInternal(corvala::ContactType type) {
    if (type == corvala::ContactType::group) return icons::IconStorage::x32().r_user_group();
    return icons::IconStorage::x16().main_menu_user();
}

icons::SvgGenImage getAddressNumberIcon(nimbo::NumberType type) {
    const auto& images = icons::IconStorage::x16();
    // The last two cases leave the switch for the fallback below, as would a value outside the
    // enumeration.
    switch (type) {
        case nimbo::NumberType::mobile: return images.number_mobile();
        case nimbo::NumberType::office: return images.number_office();
        case nimbo::NumberType::ip: return images.number_pin();
        case nimbo::NumberType::home: return images.number_home();
        case nimbo::NumberType::other:
        case nimbo::NumberType::swaggerGeneratedUnknown: break;
    }
    return images.number_unknown();
}

// Has to cover the same kinds as getAddressNumberIcon, or a number's picture and its dialled kind
// would disagree.
corvala::CallNumberType callNumberTypeOf(nimbo::NumberType type) {
    switch (type) {
        case nimbo::NumberType::mobile: return corvala::CallNumberType::mobile;
        case nimbo::NumberType::office: return corvala::CallNumberType::office;
        case nimbo::NumberType::ip: return corvala::CallNumberType::ip;
        case nimbo::NumberType::home: return corvala::CallNumberType::home;
        case nimbo::NumberType::other:
        case nimbo::NumberType::swaggerGeneratedUnknown: break;
    }
    return corvala::CallNumberType::sip;
}

}  // namespace components
