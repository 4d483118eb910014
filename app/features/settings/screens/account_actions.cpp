/*
 * Runs the account actions as coroutines that may still be waiting when the page that started them
 * is gone. For that reason the window is reached through a QPointer, tested before use, while the
 * scope is a plain reference and must outlive the wait. Logging out and exiting share one sign-out
 * sequence and differ in what they do when it fails. The login dialog is built at once, and its
 * form reports success through a callback queued on the event loop.
 */
#include "app/features/settings/screens/account_actions.h"

#include <QMetaObject>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "app/core/logging/app_log.h"
#include "app/features/settings/screens/desktop_ports.h"
#include "app/features/sign_in/screens/login.h"
#include "app/hub/app_state_notifier.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/alert.h"
#include "nimbo_api/client/api.h"
#include "platform/core/guarded.h"
#include "platform/overlays/loading_overlay.h"
#include "platform/state/scope.h"

namespace corvala::settings_pages {
namespace {

// Fixed texts of the personal-account failures, the same in every language.
const QString failureTitle = QStringLiteral("Ошибка");
const QString failureText = QStringLiteral("Ошибка при переходе в личный кабинет");

constexpr int loginDialogWidth = 300;

// Does nothing once the context widget is destroyed, so callers can use it after a co_await
// without a check of their own.
void showFailure(platform::state::Scope& scope, const QPointer<QWidget>& context, const QString& text) {
    if (!context) return;
    platform::overlays::AlertHost::install(*context->window());
    components::simpleAlert(*context, scope.read(corvala::textsProvider), components::AlertKind::info, failureTitle, text);
}

// Returns null when the context is gone; the work then goes on without an overlay.
platform::overlays::LoadingOverlay* showLoading(platform::state::Scope& scope, const QPointer<QWidget>& context) {
    if (!context) return nullptr;
    auto& overlay = platform::overlays::LoadingOverlay::install(*context->window());
    overlay.show(scope.read(textsProvider).loading());
    return &overlay;
}

// DELETE /auth, then the local sign-out; throws what either throws.
QCoro::Task<> signOut(platform::state::Scope& scope) {
    // The order matters: if the server call throws, the local sign-out is never reached and the
    // local session stays.
    const auto api = scope.read(apiProvider);
    co_await api->logout();
    const auto hub = scope.notifier(appStateControllerProvider);
    co_await hub->logout();
}

}  // namespace

QString personalAccountAddress(const QString& url) {
    const QString address = url + QStringLiteral("&lk_new");
    const QUrl parsed(address, QUrl::StrictMode);
    const bool web = parsed.scheme() == QLatin1String("https") || parsed.scheme() == QLatin1String("http");
    return parsed.isValid() && web && !parsed.host().isEmpty() ? address : QString();
}

QCoro::Task<> openPersonalAccount(platform::state::Scope& scope, QPointer<QWidget> context) {
    // Declared outside the try block so that the reply can be examined after it, apart from the
    // request's own failures.
    nimbo::Json reply;
    try {
        const auto api = scope.read(apiProvider);
        reply = co_await api->getUrl();
    } catch (...) {
        logging::appLog().error("personal account: the address request failed: " +
                       platform::describeException(std::current_exception()));
        showFailure(scope, context, failureText);
        co_return;
    }
    // A reply that is no object is treated like one without the key, so both, and a "url" that is
    // not a string, end as the empty address tested below.
    const auto url = reply.is_object() ? reply.find("url") : reply.end();
    const QString address = url != reply.end() && url->is_string()
                                ? personalAccountAddress(QString::fromStdString(url->get<std::string>()))
                                : QString();
    if (address.isEmpty()) {
        logging::appLog().warning("personal account: the reply names no web address to open");
        co_return;
    }
    try {
        // The launcher can fail in two ways, and the alert tells them apart: a false result adds "
        // 1" to the text, an exception adds its message.
        if (!scope.read(urlLauncherProvider)->open(QUrl(address, QUrl::StrictMode))) {
            showFailure(scope, context, failureText + QStringLiteral(" 1"));
        }
    } catch (const std::exception& error) {
        showFailure(scope, context, failureText + QStringLiteral(" ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> logOut(platform::state::Scope& scope, QPointer<QWidget> context) {
    // Held in a QPointer because the overlay may be destroyed while the sign-out is waiting.
    QPointer<platform::overlays::LoadingOverlay> overlay = showLoading(scope, context);
    try {
        co_await signOut(scope);
        if (overlay) overlay->dismiss();
    } catch (...) {
        logging::appLog().error("logout failed: " + platform::describeException(std::current_exception()));
        // On failure the overlay is not dismissed but given the message to show; if it is gone,
        // the log entry is the only trace.
        if (overlay) overlay->showMessage(scope.read(textsProvider).homeErrorExitingAppPleaseTryAgain());
    }
}

QCoro::Task<> exitProgram(platform::state::Scope& scope, QPointer<QWidget> context) {
    // The result is dropped because this path never dismisses the overlay: the shutdown follows in
    // either case.
    showLoading(scope, context);
    try {
        co_await signOut(scope);
    } catch (...) {
        logging::appLog().error("signing out at exit failed: " + platform::describeException(std::current_exception()));
    }
    // Placed after the handler so that it runs on success and failure alike; C++ also forbids
    // co_await inside a catch block.
    co_await AppInstance::current().shutdown();
}

platform::overlays::AlertHandle showLoginDialog(platform::state::Scope& scope, QWidget& context, auth::LoginPlace place,
                                                std::function<void()> onSignedIn) {
    platform::overlays::AlertHost::install(*context.window());
    // A shared slot for a handle that does not exist yet: the form must be in the box before the
    // alert is created, yet its callback needs the alert's handle. The slot is filled when
    // simpleAlert returns.
    auto dialog = std::make_shared<platform::overlays::AlertHandle>();
    auto* box = new QWidget;
    box->setFixedWidth(loginDialogWidth);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    // Queued: the login form that reports the success goes with the dialog.
    const auto signedIn = [dialog, onSignedIn, box] {
        // With box as the context object, Qt drops the queued call if box is destroyed first, and
        // then onSignedIn does not run.
        QMetaObject::invokeMethod(
            box,
            [dialog, onSignedIn] {
                dialog->dismiss();
                onSignedIn();
            },
            Qt::QueuedConnection);
    };
    column->addWidget(new auth::Login(scope, place, signedIn));
    *dialog = components::simpleAlert(context, scope.read(corvala::textsProvider), components::AlertKind::none,
                                      scope.read(textsProvider).sideMenuRereg(), std::nullopt, {.content = box});
    return *dialog;
}

}  // namespace corvala::settings_pages
