#include "app/ui/components/status.h"

#include <string>

#include "app/core/utils/presence_look.h"
#include "app/ui/styles/design.h"
#include "platform/core/ascii_text.h"

namespace components {
namespace {

struct StatusColour {
    std::string_view word;
    QColor (styles::BaseColors::*colour)() const;
};

using C = styles::BaseColors;
constexpr StatusColour statusColours[] = {
    {"op_aftercall", &C::orange},
    {"op_connected", &C::darkBlue},
    {"op_outbound", &C::lightGrey},
    {"op_away", &C::grey},
    {"busy", &C::grey},
    {"online", &C::darkBlue},
    {"offline", &C::grey},
    {"op_break", &C::red},
    {"op_alerting", &C::darkBlue},
    {"op_talking", &C::darkBlue},
};

}  // namespace

QColor pjStatusToColor(std::optional<std::string_view> word) {
    const styles::BaseColors& colors = styles::DesignStorage::colors();
    if (!word) return colors.grey();
    const std::string lower = platform::asciiLower(*word);
    for (const auto& [known, colour] : statusColours) {
        if (known == lower) return (colors.*colour)();
    }
    return colors.grey();
}

QColor getStatusColor(std::optional<std::string_view> word, bool darken) {
    return utils::getColorForText(pjStatusToColor(word), darken);
}

}  // namespace components
