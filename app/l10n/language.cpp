/*
 * Finds the catalogue language of a locale name by trying ever looser spellings of it against a
 * small table.
 */
#include "app/l10n/language.h"

#include "app/l10n/locale_name.h"

#include <utility>

namespace l10n {
namespace {

constexpr std::pair<QStringView, Language> kLanguages[] = {
    {u"en", Language::english},
    {u"ru", Language::russian},
};

}  // namespace

std::optional<Language> resolveLanguage(const QString& name) {
    for (const QString& candidate : {name, canonicalLocaleName(name), shortLocaleName(name)}) {
        // The comparison is case-sensitive, so "RU" matches nothing until a candidate reads "ru".
        for (const auto& [code, language] : kLanguages) {
            if (candidate == code) return language;
        }
    }
    return std::nullopt;
}

}  // namespace l10n
