// The signed text and its HMAC, checked against values computed outside the
// game (Python's hmac module) for a key used only here.
#include <gtest/gtest.h>

#include "backend/ScoreSigner.h"

namespace {

constexpr const char* kKey = "TestSigningKey0123456789abcdef";

struct Case {
    int score;
    const char* type;
    const char* text;
    const char* signature;
};

const Case kCases[] = {
    {-150, "Out_of_Moves", "score=-150&type=Out_of_Moves&timestamp=1700000000000&gameId=5&",
     "9GTE+ObPkWU64IDxyu/wsPnFPNCyORjZLgYZnOKfYRY="},
    {0, "withdraw_cash", "score=0&type=withdraw_cash&timestamp=1700000000000&gameId=5&",
     "8OKbu7ZprW15gbVemwIUOEgOsAr5bCkjZUB3ogFMSzk="},
};

} // namespace

TEST(ScoreSigner, TextAndSignatureMatchTheWorkedExamples) {
    for (const Case& c : kCases) {
        const std::string text = ScoreSigner::CanonicalText(c.score, c.type, 1700000000000);
        EXPECT_EQ(text, c.text);
        const std::string signature = ScoreSigner::getHMACBase64Text(kKey, text);
        EXPECT_EQ(signature, c.signature) << text;
        EXPECT_EQ(signature.size(), 44u);
    }
}

TEST(ScoreSigner, NoKeyMeansNoSignature) { EXPECT_TRUE(ScoreSigner::getHMACBase64Text("", "score=1&").empty()); }
