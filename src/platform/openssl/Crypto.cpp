// Crypto.h's hashing and Base64 on OpenSSL 3.
#include "platform/Crypto.h"

#include <array>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace platform {
namespace {

// OpenSSL treats a null pointer as "no key/data given", even with length 0.
const unsigned char* NonNull(std::span<const std::uint8_t> bytes) {
    static const unsigned char empty = 0;
    return bytes.empty() ? &empty : bytes.data();
}

// The static is initialised once even with several threads. A failed fetch stays null, and every
// later HMAC then returns nothing.
EVP_MAC* HmacAlgorithm() {
    // Fetched once; the provider keeps it for the life of the process.
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

// "=" gives -1 like any foreign character, so StrictPadding refuses padding in the middle of a
// text.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Validates the padded standard form before OpenSSL sees it: EVP_DecodeBlock
// forgives whitespace and never reports the padding it decoded.
std::optional<std::size_t> StrictPadding(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // The length is at least 4 here, so looking two back is in range. "TWE=" has padding 1, "TQ=="
    // has 2, and "T===" fails in the loop on its second character.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (Base64Value(text[i]) < 0) return std::nullopt;
    }
    // The bits below the last full byte must be zero, or two texts would
    // decode to the same bytes.
    if (padding == 1 && (Base64Value(text[text.size() - 2]) & 0x03) != 0) return std::nullopt;
    // Two characters carry 12 bits for one byte, leaving 4 spare: in "TQ==" Q is 16 and passes,
    // while "TR==" has 17 and is refused. With one "=", 18 bits hold two bytes and 2 are spare.
    if (padding == 2 && (Base64Value(text[text.size() - 3]) & 0x0f) != 0) return std::nullopt;
    return padding;
}

} // namespace

std::optional<Bytes> HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    EVP_MAC* mac = HmacAlgorithm();
    if (mac == nullptr) return std::nullopt;
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    if (ctx == nullptr) return std::nullopt;
    // A writable array because the parameter constructor takes a non-const pointer; the length 0
    // makes it measure the string itself.
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    Bytes out(32);
    std::size_t length = 0;
    // One chain instead of early returns, so the context is freed whichever step fails.
    const bool ok = EVP_MAC_init(ctx, NonNull(key), key.size(), params) == 1 &&
                    EVP_MAC_update(ctx, NonNull(data), data.size()) == 1 &&
                    EVP_MAC_final(ctx, out.data(), &length, out.size()) == 1 && length == out.size();
    EVP_MAC_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return out;
}

std::optional<Bytes> HmacSha256(std::string_view key, std::string_view data) {
    return HmacSha256(AsBytes(key), AsBytes(data));
}

std::optional<Bytes> Sha256(std::span<const std::uint8_t> data) {
    Bytes out(32);
    unsigned int length = 0;
    if (EVP_Digest(NonNull(data), data.size(), out.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != out.size()) {
        return std::nullopt;
    }
    return out;
}

std::optional<Bytes> Sha256(std::string_view data) { return Sha256(AsBytes(data)); }

std::string Base64Encode(std::span<const std::uint8_t> data) {
    // Every 3 bytes begun give 4 characters, plus one for the NUL that EVP_EncodeBlock writes: 4
    // bytes need 8 + 1 = 9. The resize below cuts the NUL off.
    std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), NonNull(data), static_cast<int>(data.size()));
    text.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return text;
}

std::string Base64Encode(std::string_view data) { return Base64Encode(AsBytes(data)); }

std::optional<Bytes> Base64Decode(std::string_view text) {
    const auto padding = StrictPadding(text);
    if (!padding) return std::nullopt;
    // An empty text is valid and gives empty bytes, unlike the missing result for bad input.
    if (text.empty()) return Bytes{};
    Bytes out(text.size() / 4 * 3);
    const int written =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0 || static_cast<std::size_t>(written) != out.size()) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes: "TQ==" decodes to 3 bytes, and taking off 2
    // leaves the real one.
    out.resize(out.size() - *padding);
    return out;
}

// The byte 0xFB encodes as "+w==" and leaves here as "-w", without padding.
std::string Base64UrlEncode(std::span<const std::uint8_t> data) {
    std::string text = Base64Encode(data);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    return text;
}

std::string Base64UrlEncode(std::string_view data) { return Base64UrlEncode(AsBytes(data)); }

std::optional<Bytes> Base64UrlDecode(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '+' || c == '/') return std::nullopt; // the other alphabet
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
    }
    // Padding is optional: if there is any, Base64Decode judges it as it stands.
    if (standard.find('=') == std::string::npos) {
        // A single leftover character holds 6 bits, too few for a byte.
        if (standard.size() % 4 == 1) return std::nullopt;
        // A remainder of 2 gets two "=", 3 gets one, and the outer % 4 turns 4 into 0 for a full
        // group.
        standard.append((4 - standard.size() % 4) % 4, '=');
    }
    return Base64Decode(standard);
}

} // namespace platform
