/*
 * Maps a number kind to its icon path, and kinds other than pin to nothing.
 */
#include "app/utils/call_number_icon.h"

namespace utils {

std::optional<QString> callNumberTypeToImage(corvala::CallNumberType type) {
    if (type == corvala::CallNumberType::pin) return QStringLiteral("assets/ovt/x16x16/number_pin.svg");
    return std::nullopt;
}

}  // namespace utils
