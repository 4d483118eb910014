/*
 * Reduces a locale name to a catalogue language by comparing several spellings of it with a small
 * table. The canonical and the short form both rely on separatorIndex, so they agree on where a
 * language code ends.
 */
#include "app/core/l10n/locale_name.h"

#include <utility>

namespace l10n {

namespace {

// Where the separator after a two- or three-letter language code stands, or -1.
qsizetype separatorIndex(const QString& name) {
    for (const qsizetype index : {2, 3}) {
        // The size is tested first because "ru" has no character at index 2 to read.
        if (name.size() > index && (name[index] == u'-' || name[index] == u'_')) return index;
    }
    return -1;
}

}  // namespace

QString localeName(const QString& languageCode, const QString& countryCode) {
    return countryCode.isEmpty() ? languageCode : languageCode + u'_' + countryCode;
}

QString canonicalLocaleName(const QString& name) {
    if (name.size() <= 4) return name;
    const qsizetype separator = separatorIndex(name);
    if (separator < 0) return name;
    const QString rest = name.mid(separator + 1);
    // Only a short rest is raised to upper case: "en-us" becomes "en_US", but "sr-latn" becomes
    // "sr_latn".
    return name.left(separator) + u'_' + (rest.size() < 4 ? rest.toUpper() : rest);
}

QString shortLocaleName(const QString& name) {
    const qsizetype separator = separatorIndex(name);
    if (separator >= 0) return name.left(separator).toLower();
    if (name.size() == 2 || name.size() == 3) return name.toLower();
    return name;
}

namespace {

constexpr std::pair<QStringView, Language> kLanguages[] = {
    {u"en", Language::english},
    {u"ru", Language::russian},
};

}  // namespace

std::optional<Language> resolveLanguage(const QString& name) {
    // The comparison is case-sensitive, so "RU-ru" fails as it is and as "RU_RU", and matches only
    // as "ru".
    for (const QString& candidate : {name, canonicalLocaleName(name), shortLocaleName(name)}) {
        for (const auto& [code, language] : kLanguages) {
            if (candidate == code) return language;
        }
    }
    return std::nullopt;
}

}  // namespace l10n
