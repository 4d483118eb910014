#pragma once

#include <memory>
#include <variant>

#include "app/session/settings/config_document.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/sip_config_documents.h"
#include "platform/core/completion.h"
#include "platform/state/state.h"

namespace corvala {

// The two SIP configuration documents of the window. Each handle holds one
// document object for the life of the scope, empty until its loader has run;
// its users edit it in place and send the engine copies.
inline const auto sipConfigProvider =
    platform::state::cell([](platform::state::Ref&) { return std::make_shared<ConfigDocument>(); });
inline const auto accountConfigProvider =
    platform::state::cell([](platform::state::Ref&) { return std::make_shared<ConfigDocument>(); });

// Where the shipped documents come from; tests point it elsewhere.
inline const auto sipConfigSourcesProvider =
    platform::state::cell([](platform::state::Ref&) { return SipConfigSources::ofApplication(); });

// The load of a document: done, or failed with the reason, once it has run.
using DocumentLoad = std::shared_ptr<platform::Completion<std::monostate>>;

// Runs load now and gives its outcome as a completion.
DocumentLoad runDocumentLoad(const std::function<void()>& load);

// The loaders run once per window, on their first read; awaiting the
// completion (co_await *scope.read(initinalAccountConfigProvider)) makes sure
// the document is filled, or throws why it could not be. A failed load leaves
// the document empty.
inline const auto initialSipConfigProvider = platform::state::derived(
    [](platform::state::Ref& ref) {
        return runDocumentLoad([&] {
            ref.read(sipConfigProvider)->replace(loadEndpointDocument(ref.read(sipConfigSourcesProvider)));
        });
    },
    {.name = "initialSipConfigProvider"});

inline const auto initinalAccountConfigProvider = platform::state::derived(
    [](platform::state::Ref& ref) {
        return runDocumentLoad([&] {
            const auto sources = ref.read(sipConfigSourcesProvider);
            ref.read(accountConfigProvider)
                ->replace(loadAccountDocument(sources.assetFolder, ref.read(settingsProvider)->box()));
        });
    },
    {.name = "initinalAccountConfigProvider"});

}  // namespace corvala
