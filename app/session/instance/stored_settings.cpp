/*
 * Both readers share one template that checks the held type before converting.
 */
#include "app/session/instance/stored_settings.h"

#include "app/core/box_store/box.h"

namespace corvala {
namespace {

template <typename T>
std::optional<T> storedValue(const store::Box& settings, const char* key) {
    const store::Value value = settings.get(key);
    // A "logLevel" stored as text, for example, ends here as nullopt and does not reach as<T>().
    if (!value.is<T>()) return std::nullopt;
    return value.as<T>();
}

}  // namespace

std::optional<std::string> storedLang(const store::Box& settings) {
    return storedValue<std::string>(settings, "lang");
}

std::optional<std::int64_t> storedLogLevel(const store::Box& settings) {
    return storedValue<std::int64_t>(settings, "logLevel");
}

}  // namespace corvala
