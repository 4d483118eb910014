#include "app/features/home/screens/home_alerts.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/core/utils/display_values.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/failed_call.h"
#include "app/services/devices/app_devices.h"
#include "app/session/account/domain.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/alert.h"
#include "nimbo_api/errors.h"
#include "platform/state/scope.h"

namespace corvala {
namespace {

using Texts = l10n::CorvalaLocalizations;

void markReady(platform::state::Scope& scope) { scope.read(callControlPortProvider)->readyToRecieveCalls(true); }

// Never while a screen is being built: the alert waits for the next turn.
// Each of these tells of the signed-in session, so it closes with the home
// page rather than staying over the sign-in form after a sign-out.
void showLater(QWidget& page, platform::state::Scope& scope, components::AlertKind kind, const QString& title,
               const std::optional<QString>& description) {
    QTimer::singleShot(0, &page, [page = QPointer<QWidget>(&page), &scope, kind, title, description] {
        if (!page) return;
        components::simpleAlert(*page, scope.read(corvala::textsProvider), kind, title, description).closeWith(page);
    });
}

void raise(QWidget& page, platform::state::Scope& scope, const QString& title, const QString& description) {
    markReady(scope);
    showLater(page, scope, components::AlertKind::error, title, description);
}

bool isOperator(platform::state::Scope& scope) { return scope.read(userProvider).isOperator; }

std::optional<QString> missingAddress(const Texts& texts, const nimbo::DomainSettings& settings) {
    if (settings.s112Url.empty()) return texts.cardUrlNotSet();
    if (settings.s112Type != 2) return std::nullopt;
    if (settings.pellixUrl.empty()) return texts.pellixUrlNotSet();
    if (settings.rabbitUrl.empty()) return texts.rabbitUrlNotSET();
    return std::nullopt;
}

std::optional<QString> tokenProblem(const Texts& texts, const ServiceBusTokenState& token) {
    if (token.hasError()) {
        try {
            std::rethrow_exception(token.error);
        } catch (const nimbo::ApiReturnedPellixException& failure) {
            return texts.pellixApiError(failure.statusCode());
        } catch (...) {
            return texts.pellixNoToken();
        }
    }
    if (!token.isLoading() && token.value && *token.value && (*token.value)->accessToken.empty()) {
        return texts.pellixNoToken();
    }
    return std::nullopt;
}

}  // namespace

void checkDomainSettings(QWidget& page, platform::state::Scope& scope, const DomainSettingsState& settings) {
    if (settings.isLoading()) return;
    if (settings.hasError()) markReady(scope);
    if (!settings.value || !*settings.value || !isOperator(scope)) return;
    const nimbo::DomainSettings& domain = **settings.value;
    if (domain.s112Type != 1 && domain.s112Type != 2) return;
    const Texts texts = scope.read(textsProvider);
    if (const auto missing = missingAddress(texts, domain)) raise(page, scope, texts.errorLoadingCard(), *missing);
}

void checkServiceBusToken(QWidget& page, platform::state::Scope& scope, const ServiceBusTokenState& token) {
    if (!isOperator(scope)) return;
    const auto domain = scope.read(domainSettingsProvider);
    const auto cardType = domain.value && *domain.value ? std::optional((*domain.value)->s112Type) : std::nullopt;
    if (cardType != 2) {
        if (cardType != 1) markReady(scope);
        return;
    }
    const Texts texts = scope.read(textsProvider);
    if (const auto problem = tokenProblem(texts, token)) raise(page, scope, texts.errorDataLoading(), *problem);
}

void tellFailedCall(QWidget& page, platform::state::Scope& scope, const std::optional<FailedCall>& call) {
    if (!call) return;
    showLater(page, scope, components::AlertKind::error, utils::sipStatusToString(scope.read(textsProvider), call->code),
              QString::fromStdString(call->number));
    scope.set(failedCallProvider, std::nullopt);
}

void tellMissingSound(QWidget& page, platform::state::Scope& scope, bool missing) {
    if (!missing) return;
    showLater(page, scope, components::AlertKind::info, scope.read(textsProvider).noSoundDevice(), std::nullopt);
    scope.set(missingSoundDeviceProvider, false);
}

}  // namespace corvala
