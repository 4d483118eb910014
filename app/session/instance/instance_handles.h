#pragma once

// The values every window holds in its state scope and its AppInstance
// mirrors: the session, do-not-disturb and the language. windowOverrides
// starts them from the instance; from then on the scope holds them, the
// instance follows them (AppInstance::followState) and widgets watch them
// here, never on the instance.

#include <QString>
#include <memory>
#include <string>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/models/session_records.h"
#include "platform/state/declare.h"

namespace corvala {

// The signed-in session, null while nobody is signed in. A token renewal
// writes the new tokens into the record in place and tells nobody, so the
// record is held by pointer and a change means another record.
inline const auto authorizationDataProvider =
    platform::state::cell<std::shared_ptr<AuthorizationData>>(nullptr, {.name = "authorizationDataProvider"});

// The do-not-disturb flag; the tray's check box inverts it.
inline const auto dndProvider = platform::state::cell(false, {.name = "dndProvider"});

// The window's language as a code ("en", "ru"). In the main window it
// follows the "lang" setting; a chat window keeps the one it started with.
inline const auto langProvider = platform::state::cell(std::string(), {.name = "langProvider"});

// The texts in langProvider's language, loaded once per change of it. A
// window's scope takes them through its AppInstance (windowOverrides), so the
// language the main window loaded at its start is not loaded a second time.
// A widget that shows texts watches this rather than langProvider, so that
// its build runs after the load:
//
//   state::watch(this, scope, [this](state::Ref& ref) { title_->setText(ref.watch(textsProvider).appName()); });
inline const auto textsProvider = platform::state::derived(
    [](platform::state::Ref& ref) {
        return l10n::CorvalaLocalizations::load(QString::fromStdString(ref.watch(langProvider)));
    },
    {.name = "textsProvider"});

}  // namespace corvala
