/*
 * Scales a byte count for display.
 */
#include "app/features/file_transfer/screens/file_size_text.h"

#include <QLocale>
#include <array>

namespace corvala {

QString fileSizeText(std::int64_t bytes) {
    static constexpr std::array<const char*, 3> units{"KB", "MB", "GB"};
    if (bytes < 1024) return QString::number(bytes) + " B";
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // 1572864 becomes 1536, then 1.5 with unit 1, MB; sizes past GB stay in GB.
    for (value /= 1024; value >= 1024 && unit + 1 < units.size(); value /= 1024) ++unit;
    return QLocale().toString(value, 'f', 1) + " " + units[unit];
}

}  // namespace corvala
