#pragma once

#include <QString>
#include <cstdint>

namespace corvala {

// "512 B", "1,5 KB", "2.3 MB", "1.0 GB": steps of 1024, one decimal past
// bytes, in the default locale's decimal sign.
QString fileSizeText(std::int64_t bytes);

}  // namespace corvala
