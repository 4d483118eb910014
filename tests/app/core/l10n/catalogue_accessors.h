#pragma once

#include <QString>

#include <string>
#include <vector>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/l10n/message_lookup.h"

// Arguments of each kind and position that the catalogue test passes to the
// accessors. The texts hold placeholders, format markers, braces and blanks,
// all of which must come out exactly as given.
struct Samples {
    qint64 integer(int position) const;
    QString text(int position) const;
    l10n::MessageValue value(int position) const;
    // How the sample of a kind at a position reads inside a message.
    QString shown(const std::string& kind, int position) const;
};

// One accessor of CorvalaLocalizations; the generator writes the table.
struct CatalogueAccessor {
    const char* key;
    std::vector<std::string> kinds;
    QString (*call)(const l10n::CorvalaLocalizations&, const Samples&);
};

const std::vector<CatalogueAccessor>& catalogueAccessors();
