#pragma once

#include <QString>

namespace utils {

// What a user typed (a number, a user name, a full address) as a SIP URI in
// the given domain; an address that names its own domain keeps it.
QString toSipUri(const QString& text, const QString& domain);

// A SIP URI or a From/To header as a user should see it: the user part, with
// the own domain and the "sip:" scheme dropped. A call-back call of the PBX
// (user "__callback") shows the number from its quoted display name.
QString toGuiUri(const QString& text, const QString& domain);

}  // namespace utils
