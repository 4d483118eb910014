/*
 * Picks the localized text for a SIP status code in a single switch, with one shared fallback for
 * the codes it does not list.
 */
#include "app/utils/sip_status_text.h"

#include "app/l10n/corvala_localizations.h"

namespace utils {

QString sipStatusToString(telvox::PjsipStatusCode code) {
    using enum telvox::PjsipStatusCode;
    // Looked up on each call, so the text follows the language current at that moment; a string
    // returned earlier keeps its old language.
    const auto texts = l10n::CorvalaLocalizations::current();
    switch (code) {
        case pjsipScUnauthorized:
            return texts.pjsipScUnauthorized();
        case pjsipScForbidden:
            return texts.pjsipScForbidden();
        case pjsipScNotFound:
            return texts.pjsipScNotFound();
        case pjsipScRequestTimeout:
            return texts.pjsipScRequestTimeout();
        case pjsipScTemporarilyUnavailable:
            return texts.pjsipScTemporarilyUnavailable();
        case pjsipScRequestTerminated:
            return texts.pjsipScRequestTerminated();
        case pjsipScInternalServerError:
            return texts.pjsipScInternalServerError();
        case pjsipScNotImplemented:
            return texts.pjsipScNotImplemented();
        case pjsipScServerTimeout:
            return texts.pjsipScServerTimeout();
        case pjsipScBusyEverywhere:
            return texts.pjsipScBusyEverywhere();
        case pjsipScDecline:
            return texts.pjsipScDecline();
        case pjsipScBusyHere:
            return texts.pjsipScBusyHere();
        case pjsipScTrying:
            return texts.pjsipScTrying();
        case pjsipScOk:
            return texts.pjsipScOk();
        // With a default label, compilers' usual switch warning stays silent about enumerators
        // left out, so a code that needs its own text must be given a case above.
        default:
            return texts.pjsipScUnknown();
    }
}

}  // namespace utils
