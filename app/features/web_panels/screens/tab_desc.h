#pragma once

#include <QString>
#include <optional>
#include <string>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/models/presence_records.h"

namespace corvala {

// A panel's tab title: the kind's name for the operator card and the account
// panel, the page's title for an invite panel ("Loading..." until it has one).
QString getTabDesc(const l10n::CorvalaLocalizations& texts, const WebviewId& id,
                   const std::optional<std::string>& pageTitle);

}  // namespace corvala
