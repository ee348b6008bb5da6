/*
 * Wraps OpenSSL calls behind string types, so callers never handle raw buffers or lengths. The URL
 * form of Base64 is built on the plain one by changing two characters and dropping the padding,
 * and its decoder reverses those steps before handing the text to OpenSSL. Failures come back as
 * values, not exceptions: an empty string from the HMAC and random functions, none from the
 * decoder.
 */
#include "ServerCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <vector>

std::string ServerCrypto::HmacSha256(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &length))
        return {};
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string ServerCrypto::Base64(std::string_view bytes) {
    // Every started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock adds a closing NUL,
    // hence the extra byte. A 32-byte HMAC needs 4 * 11 + 1 = 45 bytes, of which 44 are returned.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    int length = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length));
}

std::string ServerCrypto::Base64Url(std::string_view bytes) {
    std::string text = Base64(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

std::optional<std::string> ServerCrypto::FromBase64Url(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
        else if (c == '+' || c == '/' || c == '=') return std::nullopt;
    }
    // Restores the padding that Base64Url dropped: 43 characters get one '=', decode to 33 bytes
    // and are cut to 32. A remainder of 1 would need three '=', which no Base64 text has, so it is
    // refused.
    const std::size_t padding = (4 - standard.size() % 4) % 4;
    if (padding == 3) return std::nullopt;
    standard.append(padding, '=');
    std::vector<unsigned char> out(standard.size());
    int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(standard.data()),
                                 static_cast<int>(standard.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length) - padding);
}

bool ServerCrypto::SameText(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same number of bytes from both sides, so unequal lengths must leave
    // first.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string ServerCrypto::RandomBytes(std::size_t count) {
    std::string out(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) return {};
    return out;
}

std::string ServerCrypto::RandomHex(std::size_t bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string raw = RandomBytes(bytes);
    std::string hex;
    // The unsigned type keeps the shift within 0 to 15: byte 0xAF becomes "af". If RandomBytes
    // failed, the loop doesn't run and the result is empty too.
    for (unsigned char c : raw) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}
