#pragma once

#include <openssl/x509_vfy.h>

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <memory>

namespace webpane::host {

// The authorities this process trusts besides the web engine's own: the
// system's and those of the PEM file that CORVALA_EXTRA_CA_CERTS names (as
// the REST client does), read when made.
class CertificateTrust {
public:
    CertificateTrust();

    // Whether a server's chain (its own certificate first) is valid for the
    // host (a name or an address) under these authorities.
    bool verifies(const QList<QSslCertificate>& chain, const QString& host) const;

private:
    struct FreeStore {
        void operator()(X509_STORE* store) const { X509_STORE_free(store); }
    };
    std::unique_ptr<X509_STORE, FreeStore> store_;
};

}  // namespace webpane::host
