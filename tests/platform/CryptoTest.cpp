/*
 * Checks hashing, Base64 and random bytes against published answers and against each other. The
 * helpers at the top build byte inputs that the tables then feed to HMAC, SHA-256 and the two
 * Base64 alphabets, with digests compared as lower-case hex. Failure is reported through empty
 * optionals, so the tests assert that a value is there before they read it. The random tests use
 * the OpenSSL source for form and variety, and the seeded fake for repeatable draws and forced
 * failure.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/fake/FakeSecureRandom.h"
#include "platform/openssl/OpenSslRandom.h"

namespace platform {
namespace {

// The round brackets matter: they ask for count copies of byte, where braces would mean a list of
// two elements.
Bytes Repeat(std::uint8_t byte, std::size_t count) { return Bytes(count, byte); }

// Both ends are included, so 0x01 to 0x19 gives 25 bytes. The counter is an int because an 8-bit
// one would wrap from 255 to 0 and the loop up to 0xff would never end.
Bytes Counting(std::uint8_t first, std::uint8_t last) {
    Bytes bytes;
    for (int b = first; b <= last; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
    return bytes;
}

// Takes the characters alone, without the closing zero of a literal, which would change every
// digest.
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct HmacCase {
    const char* name;
    Bytes key;
    Bytes data;
    const char* expectedHex;
};

// RFC 4231, section 4 (test case 5 checks a truncated output and is left out).
const HmacCase kRfc4231[] = {
    {"case1", Repeat(0x0b, 20), Text("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
    {"case2", Text("Jefe"), Text("what do ya want for nothing?"),
     "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
    {"case3", Repeat(0xaa, 20), Repeat(0xdd, 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
    {"case4", Counting(0x01, 0x19), Repeat(0xcd, 50),
     "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
    {"case6", Repeat(0xaa, 131), Text("Test Using Larger Than Block-Size Key - Hash Key First"),
     "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    {"case7", Repeat(0xaa, 131),
     Text("This is a test using a larger than block-size key and a larger than block-size data. The key needs "
          "to be hashed before being used by the HMAC algorithm."),
     "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
};

// The 131-byte keys of case6 and case7 are longer than SHA-256's 64-byte block, so they take the
// branch that hashes the key first. The shorter keys are padded instead.
TEST(HmacSha256, MatchesRfc4231Vectors) {
    for (const HmacCase& c : kRfc4231) {
        SCOPED_TRACE(c.name);
        const auto mac = HmacSha256(c.key, c.data);
        ASSERT_TRUE(mac.has_value());
        EXPECT_EQ(ToHex(*mac), c.expectedHex);
    }
}

TEST(HmacSha256, TextOverloadAgreesAndEmptyKeyWorks) {
    EXPECT_EQ(HmacSha256("Jefe", "what do ya want for nothing?"),
              HmacSha256(Text("Jefe"), Text("what do ya want for nothing?")));
    // An empty signing key is a configuration mistake, but must still hash
    // the way every other HMAC implementation does.
    const auto empty = HmacSha256("", "");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(ToHex(*empty), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

// The lengths exercise the padding. The third input has 56 bytes, and with the marker byte and
// 8-byte length that makes 65, one more than a block holds, so a second block is needed. The
// million letters run through 15625 full blocks.
TEST(Sha256, KnownAnswers) {
    const struct {
        std::string input;
        const char* expectedHex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // The trace is cut to 16 characters so that a failure does not print a million letters.
        SCOPED_TRACE(c.input.substr(0, 16));
        const auto digest = Sha256(c.input);
        ASSERT_TRUE(digest.has_value());
        EXPECT_EQ(ToHex(*digest), c.expectedHex);
    }
}

// Lengths 0 to 6 meet every remainder by three. One byte left over gives two characters and "==",
// as in "Zg==", two give three characters and "=", and the URL form leaves the padding off.
TEST(Base64, EncodesAndDecodesRfc4648Vectors) {
    const struct {
        const char* plain;
        const char* standard;
        const char* url;
    } cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Base64Encode(std::string_view(c.plain)), c.standard);
        EXPECT_EQ(Base64UrlEncode(std::string_view(c.plain)), c.url);
        EXPECT_EQ(Base64Decode(c.standard), Text(c.plain));
        EXPECT_EQ(Base64UrlDecode(c.url), Text(c.plain));
        EXPECT_EQ(Base64UrlDecode(c.standard), Text(c.plain)) << "padded URL form";
    }
}

TEST(Base64, UrlAlphabetReplacesPlusAndSlash) {
    // These 24 bits split into the six-bit values 62, 63, 62, 63, which are the two characters
    // where the alphabets differ.
    const Bytes bytes = {0xfb, 0xff, 0xbf};
    EXPECT_EQ(Base64Encode(bytes), "+/+/");
    EXPECT_EQ(Base64UrlEncode(bytes), "-_-_");
    EXPECT_EQ(Base64UrlDecode("-_-_"), bytes);
}

TEST(Base64, RoundTripsEveryByteAtEveryLengthModulo) {
    const Bytes all = Counting(0x00, 0xff);
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        // Adding 0, 1 and 2 to each base length, such as 37, 38 and 39, covers all three padding
        // cases. The second condition keeps the slice inside the array.
        for (std::size_t extra = 0; extra < 3 && length + extra <= all.size(); ++extra) {
            const std::span<const std::uint8_t> slice(all.data(), length + extra);
            EXPECT_EQ(Base64Decode(Base64Encode(slice)), Bytes(slice.begin(), slice.end()));
            EXPECT_EQ(Base64UrlDecode(Base64UrlEncode(slice)), Bytes(slice.begin(), slice.end()));
        }
    }
}

TEST(Base64, RejectsMalformedText) {
    // Stray bits are refused so that a byte string has one spelling. In "Zh==" the h stands for
    // 33, binary 100001, and its low four bits belong to no byte, so they must be zero as they are
    // in g, 32.
    const char* badStandard[] = {
        "Zg=",      // short
        "Zg",       // unpadded
        "Z===",     // too much padding
        "====",     // padding only
        "Zm9v!A==", // outside the alphabet
        "Zm 9v",    // whitespace
        "Zm9v\n",   // trailing line break
        "Zh==",     // stray bits after the last byte
        "Zm9=",     // stray bits with one padding character
        "=Zg=",     // padding first
        "Zg==Zg==", // padding in the middle
        "-_8=",     // URL alphabet
    };
    for (const char* text : badStandard) EXPECT_FALSE(Base64Decode(text).has_value()) << text;

    // A single character left over, as in "Z" or "Zm9vY", holds six bits and cannot make a byte.
    // Padding may be absent or complete here, so "Zg=" fails although "Zg" and "Zg==" both decode.
    const char* badUrl[] = {"+/8", "Z", "Zm9vY", "Zh", "Zg=", "Zm9v.", "Zg==Zg"};
    for (const char* text : badUrl) EXPECT_FALSE(Base64UrlDecode(text).has_value()) << text;
}

TEST(SecureRandom, GuidHasVersion4Form) {
    // The fixed 4 is the version digit. The group after it starts with 8, 9, a or b because its
    // top two bits are the variant, binary 10.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    OpenSslRandom random;
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto guid = random.Guid();
        ASSERT_TRUE(guid.has_value());
        EXPECT_TRUE(std::regex_match(*guid, form)) << *guid;
        seen.insert(*guid);
    }
    // The set drops duplicates, so a size of 200 means that no two draws were equal.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(SecureRandom, SeededFakeRepeatsAndCanFail) {
    FakeSecureRandom first(42);
    FakeSecureRandom second(42);
    FakeSecureRandom other(43);
    const auto a = first.RandomBytes(32);
    EXPECT_EQ(a, second.RandomBytes(32));
    EXPECT_NE(a, other.RandomBytes(32));
    // The GUIDs agree because both fakes have the same seed and have already drawn the same 32
    // bytes. An extra draw on one side would put them out of step.
    EXPECT_EQ(first.Guid(), second.Guid());

    first.SetFail(true);
    EXPECT_FALSE(first.RandomBytes(16).has_value());
    EXPECT_FALSE(first.Guid().has_value());
}

TEST(SecureRandom, OpenSslDrawsDiffer) {
    OpenSslRandom random;
    const auto a = random.RandomBytes(32);
    const auto b = random.RandomBytes(32);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    // Asking for nothing succeeds with an empty vector, which differs from the empty optional that
    // reports a failure.
    EXPECT_EQ(random.RandomBytes(0), Bytes{});
}

} // namespace
} // namespace platform
