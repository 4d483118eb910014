/*
 * Signs JSON claims by encoding header and claims, computing an HMAC over that text and appending
 * the encoded result.
 */
#include "jwt.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "base64.h"

namespace peers::fake_pbx {

std::string signJwt(const nlohmann::ordered_json& claims, const std::string& secret, const std::string& kid) {
    nlohmann::ordered_json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    if (!kid.empty()) header["kid"] = kid;
    // The signature covers these exact characters, so the same string is both signed and returned.
    const std::string signingInput = base64Url(header.dump()) + "." + base64Url(claims.dump());
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macSize = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac, &macSize);
    // The raw MAC bytes are encoded, not a hex form of them.
    return signingInput + "." + base64Url(std::string_view(reinterpret_cast<const char*>(mac), macSize));
}

}  // namespace peers::fake_pbx
