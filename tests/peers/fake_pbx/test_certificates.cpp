/*
 * Builds a throwaway certificate authority and a server certificate signed by it, using OpenSSL,
 * and exports the authority's certificate as PEM for clients to trust. The authority is made
 * first, since the server certificate needs its name, its key and its key identifier. Failures
 * reported through the check helper become exceptions.
 */
#include "test_certificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace peers::fake_pbx {

namespace {

constexpr long kValidSeconds = 365L * 24 * 3600;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what + " failed");
}

EVP_PKEY* newKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "key generation");
    return key;
}

// Builds the extension from OpenSSL's configuration syntax. The issuer goes into the context
// because some values, such as the authority key identifier, are read from it; a self-signed
// certificate passes itself.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "certificate extension");
    // X509_add_ext stores a copy, so ours is freed here, before the check can throw.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    check(added, "adding an extension");
}

// A certificate for `key` named `commonName`, not yet signed; the issuer name
// is the subject's own until the caller sets another.
X509* newCertificate(EVP_PKEY* key, const char* commonName) {
    X509* certificate = X509_new();
    check(certificate != nullptr, "certificate allocation");
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(certificate, 2);
    BIGNUM* serial = BN_new();
    check(serial != nullptr && BN_rand(serial, 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "serial number");
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate));
    BN_free(serial);
    // Valid from an hour ago, so a clock slightly behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), kValidSeconds);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Corvala tests"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    return certificate;
}

}  // namespace

TestCertificates TestCertificates::make() {
    TestCertificates made;
    made.caKey_.reset(newKey());
    made.caCertificate_.reset(newCertificate(made.caKey_.get(), "Corvala test CA"));
    X509* ca = made.caCertificate_.get();
    addExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Hashes the certificate's own public key, so the key must already be set.
    addExtension(ca, ca, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers the name and extensions; a later change
    // would invalidate it.
    check(X509_sign(ca, made.caKey_.get(), EVP_sha256()) > 0, "signing the CA");

    made.serverKey_.reset(newKey());
    made.serverCertificate_.reset(newCertificate(made.serverKey_.get(), "localhost"));
    X509* server = made.serverCertificate_.get();
    X509_set_issuer_name(server, X509_get_subject_name(ca));
    addExtension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server, ca, NID_key_usage, "critical,digitalSignature");
    addExtension(server, ca, NID_ext_key_usage, "serverAuth");
    // Clients check the address they connect to against this list, so a listener on another
    // address needs an entry here.
    addExtension(server, ca, NID_subject_alt_name, "IP:127.0.0.1,IP:127.0.0.2,DNS:localhost");
    addExtension(server, ca, NID_subject_key_identifier, "hash");
    // Copies the CA's subject key identifier, and fails if the CA has none.
    addExtension(server, ca, NID_authority_key_identifier, "keyid:always");
    check(X509_sign(server, made.caKey_.get(), EVP_sha256()) > 0, "signing the server certificate");
    return made;
}

std::string TestCertificates::caPem() const {
    BIO* memory = BIO_new(BIO_s_mem());
    check(memory != nullptr && PEM_write_bio_X509(memory, caCertificate_.get()) == 1, "writing the CA");
    char* data = nullptr;
    // The pointer refers to the BIO's own buffer, so the text is copied before the BIO is freed.
    const long size = BIO_get_mem_data(memory, &data);
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(memory);
    return pem;
}

}  // namespace peers::fake_pbx
