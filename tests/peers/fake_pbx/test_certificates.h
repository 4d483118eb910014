#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace peers::fake_pbx {

// A throw-away CA and a server certificate it signed for 127.0.0.1, 127.0.0.2
// and localhost, made afresh at every start so that no key is ever stored.
class TestCertificates {
public:
    static TestCertificates make();

    X509* serverCertificate() const { return serverCertificate_.get(); }
    EVP_PKEY* serverKey() const { return serverKey_.get(); }
    // The CA certificate in PEM form, for clients to trust.
    std::string caPem() const;

private:
    struct Free {
        void operator()(X509* certificate) const { X509_free(certificate); }
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    std::unique_ptr<EVP_PKEY, Free> caKey_;
    std::unique_ptr<X509, Free> caCertificate_;
    std::unique_ptr<EVP_PKEY, Free> serverKey_;
    std::unique_ptr<X509, Free> serverCertificate_;
};

}  // namespace peers::fake_pbx
