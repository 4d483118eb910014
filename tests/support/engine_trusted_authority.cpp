/*
 * Imports the certificates of a PEM file into the NSS database under the home folder and marks
 * them as trusted issuers of server certificates. One flag, `stored`, carries success through the
 * steps: the first failure skips the rest, the slot and the context are still released, and only
 * then is the error thrown.
 */
#include "tests/support/engine_trusted_authority.h"

#include <cert.h>
#include <certdb.h>
#include <nss.h>
#include <pk11pub.h>

#include <QDir>
#include <QSslCertificate>
#include <stdexcept>

namespace test_support {

void trustInWebEngine(const std::string& pemFile) {
    const QString folder = QDir::home().filePath(QStringLiteral(".pki/nssdb"));
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make " + folder.toStdString());
    const QByteArray database = "sql:" + folder.toUtf8();
    // A context of its own, so the shutdown below ends only this use of NSS.
    NSSInitContext* context = NSS_InitContext(database.constData(), "", "", "", nullptr, NSS_INIT_NOROOTINIT);
    if (context == nullptr) throw std::runtime_error("cannot open the certificate database " + database.toStdString());
    PK11SlotInfo* slot = PK11_GetInternalKeySlot();
    // A new database has no PIN set yet, and must be given one before it can store anything.
    bool stored = slot != nullptr && (!PK11_NeedUserInit(slot) || PK11_InitPin(slot, nullptr, "") == SECSuccess);
    const auto authorities = QSslCertificate::fromPath(QString::fromStdString(pemFile));
    // A file that yields no certificate counts as a failure; otherwise the loop would pass with
    // nothing stored.
    stored = stored && !authorities.isEmpty();
    for (const QSslCertificate& authority : authorities) {
        if (!stored) break;
        // The item only points into this array, which must outlive the import call; the last
        // argument makes the certificate keep its own copy.
        QByteArray der = authority.toDer();
        SECItem item{siBuffer, reinterpret_cast<unsigned char*>(der.data()), static_cast<unsigned int>(der.size())};
        CERTCertificate* certificate = CERT_NewTempCertificate(CERT_GetDefaultCertDB(), &item, nullptr, PR_FALSE, PR_TRUE);
        // The three fields are for TLS, e-mail and code signing: C trusts the authority to issue
        // server certificates, and the other two stay empty.
        CERTCertTrust trust{};
        stored = certificate != nullptr && CERT_DecodeTrustString(&trust, "C,,") == SECSuccess &&
                 PK11_ImportCert(slot, certificate, CK_INVALID_HANDLE, "test authority", PR_FALSE) == SECSuccess &&
                 CERT_ChangeCertTrust(CERT_GetDefaultCertDB(), certificate, &trust) == SECSuccess;
        // Given back on failure too, since NSS does not shut down cleanly while certificates are
        // still referenced.
        if (certificate != nullptr) CERT_DestroyCertificate(certificate);
    }
    if (slot != nullptr) PK11_FreeSlot(slot);
    const bool closed = NSS_ShutdownContext(context) == SECSuccess;
    if (!stored || !closed) throw std::runtime_error("cannot store the authorities of " + pemFile);
}

}  // namespace test_support
