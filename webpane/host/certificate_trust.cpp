/*
 * Checks a server's certificate chain with OpenSSL against the system's authorities and an
 * optional extra file. The store is filled once, on construction; each check builds its own
 * context on it, and a step that fails on the way makes the answer false.
 */
#include "webpane/host/certificate_trust.h"

#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QByteArray>
#include <cstdlib>

namespace webpane::host {

namespace {

struct FreeCertificate {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Certificate = std::unique_ptr<X509, FreeCertificate>;

struct FreeStack {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};

struct FreeContext {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};

Certificate fromDer(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    // d2i_X509 moves the pointer it is given, so it gets a variable of its own. For bytes it
    // cannot read it returns null.
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return Certificate(d2i_X509(nullptr, &bytes, der.size()));
}

}  // namespace

CertificateTrust::CertificateTrust() : store_(X509_STORE_new()) {
    X509_STORE_set_default_paths(store_.get());
    if (const char* extra = std::getenv("CORVALA_EXTRA_CA_CERTS"); extra && *extra) {
        X509_STORE_load_file(store_.get(), extra);
    }
}

bool CertificateTrust::verifies(const QList<QSslCertificate>& chain, const QString& host) const {
    if (chain.isEmpty() || host.isEmpty()) return false;
    const Certificate leaf = fromDer(chain.front());
    std::unique_ptr<STACK_OF(X509), FreeStack> intermediates(sk_X509_new_null());
    if (!leaf || !intermediates) return false;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        Certificate next = fromDer(chain[i]);
        if (!next || !sk_X509_push(intermediates.get(), next.get())) return false;
        // The stack owns the certificate once the push has worked. Releasing it earlier would leak
        // it on a failed push; not releasing it would free it twice.
        next.release();
    }
    const std::unique_ptr<X509_STORE_CTX, FreeContext> context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store_.get(), leaf.get(), intermediates.get()) != 1) return false;
    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_SSL_SERVER);
    const QByteArray name = host.toUtf8();
    // An IP address is matched against the certificate's address entries. A name does not parse as
    // an address, so the first call fails and it is set as the host name.
    if (X509_VERIFY_PARAM_set1_ip_asc(parameters, name.constData()) != 1 &&
        X509_VERIFY_PARAM_set1_host(parameters, name.constData(), static_cast<size_t>(name.size())) != 1) {
        return false;
    }
    return X509_verify_cert(context.get()) == 1;
}

}  // namespace webpane::host
