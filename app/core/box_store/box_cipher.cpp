/*
 * Encrypts and decrypts single values with OpenSSL and derives one checksum from the key at
 * construction. encrypt lays out its result as the vector followed by the cipher text, and decrypt
 * takes that same layout apart, so the two must change together. Both methods leave the object
 * unchanged and use a new context per call; failures surface as StoreError.
 */
#include "app/core/box_store/box_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "app/core/box_store/store_error.h"

namespace store {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) throw StoreError("Could not create a cipher context.");
    return context;
}

// OpenSSL counts in int; larger values cannot go through it in one call.
void checkSize(std::size_t size) {
    // The two blocks held back leave room for the vector and the padding, so the size of the
    // result still fits int.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()) - 2 * BoxCipher::blockSize) {
        throw StoreError("A value is too large for the box cipher.");
    }
}

[[noreturn]] void badPad() {
    throw StoreError("Invalid or corrupted pad block");
}

}  // namespace

BoxCipher::BoxCipher(std::span<const std::uint8_t> key) {
    if (key.size() != keySize) throw StoreError("The encryption key has to be a 32 byte (256 bit) array.");
    std::copy(key.begin(), key.end(), key_.begin());
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(key_.data(), key_.size(), digest);
    keyChecksum_ = static_cast<std::uint32_t>(crc32(0, digest, sizeof digest));
}

BoxCipher::~BoxCipher() {
    // A plain memset just before the object dies could be optimised away; OPENSSL_cleanse is not.
    OPENSSL_cleanse(key_.data(), key_.size());
}

std::vector<std::uint8_t> BoxCipher::encrypt(std::span<const std::uint8_t> plain) const {
    checkSize(plain.size());
    // Padding is added even to full blocks: 20 plain bytes need 16 + 2 * 16 = 48, and 16 plain
    // bytes also need 48.
    std::vector<std::uint8_t> block(blockSize + (plain.size() / blockSize + 1) * blockSize);
    if (RAND_bytes(block.data(), blockSize) != 1) throw StoreError("Could not make a random vector.");
    auto context = newContext();
    int written = 0, finished = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key_.data(), block.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), block.data() + blockSize, &written, plain.data(),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), block.data() + blockSize + written, &finished) != 1) {
        throw StoreError("Could not encrypt a value.");
    }
    block.resize(blockSize + written + finished);
    return block;
}

std::vector<std::uint8_t> BoxCipher::decrypt(std::span<const std::uint8_t> block) const {
    checkSize(block.size());
    // The smallest valid block is the vector plus one padded cipher block, 32 bytes.
    if (block.size() < 2 * blockSize || block.size() % blockSize != 0) badPad();
    auto cipherText = block.subspan(blockSize);
    std::vector<std::uint8_t> plain(cipherText.size());
    auto context = newContext();
    int written = 0, finished = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key_.data(), block.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), plain.data(), &written, cipherText.data(),
                          static_cast<int>(cipherText.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), plain.data() + written, &finished) != 1) {
        badPad();
    }
    // The padding is gone by now, so plain shrinks: a 48 byte block holds 32 bytes of cipher text,
    // of which 20 may remain.
    plain.resize(written + finished);
    return plain;
}

}  // namespace store
