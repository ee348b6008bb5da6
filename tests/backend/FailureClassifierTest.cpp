// The meaning of a refusal is the length of its body, per call.
#include <gtest/gtest.h>

#include <string>

#include "backend/FailureClassifier.h"

namespace {

// One row says what a body of `length` units means as the answer to `call`.
struct Case {
    BackendCall call;
    std::size_t length;
    BackendFailure expected;
};

using enum BackendFailure;
constexpr BackendCall R = BackendCall::Register, L = BackendCall::Login, F = BackendCall::Forget,
                      S = BackendCall::ScorePost, W = BackendCall::Withdraw, P = BackendCall::Payouts;

// The same length appears under several calls on purpose: 44 is EmailAlreadyRegistered for
// Register, InvalidCredentials for Login, CheckYourInternet for Forget and None for ScorePost.
// Unlisted lengths give None except for Forget, which falls back to CheckYourInternet; its 93 is
// None, though.
const Case kCases[] = {
    {R, 93, AccountBlocked},
    {R, 77, IncorrectEmail},
    {R, 68, IncorrectEmail},
    {R, 44, EmailAlreadyRegistered},
    {R, 45, InvalidReferalCode},
    {R, 108, PasswordTooShort},
    {R, 39, None},
    {R, 0, None},
    {R, 1000, None},
    {L, 93, AccountBlocked},
    {L, 77, IncorrectEmail},
    {L, 68, None},
    {L, 44, InvalidCredentials},
    {L, 45, IncorrectPassword},
    {L, 39, UserNotFound},
    {L, 108, None},
    {L, 40, None},
    {F, 93, None},
    {F, 77, IncorrectEmail},
    {F, 40, EmailNotRegistered},
    {F, 44, CheckYourInternet},
    {F, 0, CheckYourInternet},
    {S, 93, AccountBlocked},
    {S, 44, None},
    {W, 93, AccountBlocked},
    {W, 77, None},
    {P, 93, AccountBlocked},
    {P, 0, None},
};

} // namespace

// The bodies are plain filler, so a classifier that looked at the text instead of the length would
// fail.
TEST(FailureClassifier, LengthsMeanWhatTheirCallSays) {
    for (const Case& c : kCases) {
        EXPECT_EQ(FailureClassifier::Classify(c.call, std::string(c.length, 'x')), c.expected)
            << "call " << static_cast<int>(c.call) << ", length " << c.length;
    }
}

TEST(FailureClassifier, CountsUtf16UnitsNotBytes) {
    // "é" is two bytes but one unit; "😀" is four bytes and two units.
    EXPECT_EQ(FailureClassifier::Utf16Length("\xC3\xA9"), 1u);
    // Characters above U+FFFF take a surrogate pair in UTF-16, hence two units.
    EXPECT_EQ(FailureClassifier::Utf16Length("\xF0\x9F\x98\x80"), 2u);
    // 37 + 2 gives the 39 units that mean UserNotFound for a login; counted in bytes, the body
    // would be 41 long and miss it.
    std::string body(37, 'x');
    body += "\xC3\xA9\xC3\xA9"; // 41 bytes, 39 units
    EXPECT_EQ(FailureClassifier::Classify(BackendCall::Login, body), UserNotFound);
}

// The texts are compared exactly, the spelling "Referal" included, since the account form tests
// expect the same words.
TEST(FailureClassifier, MessagesAreTheFormTexts) {
    EXPECT_EQ(FailureClassifier::Message(InvalidReferalCode), "*Invalid Referal Code");
    EXPECT_EQ(FailureClassifier::Message(PasswordTooShort), "*Password must be longer than or equal to 5 characters");
    EXPECT_EQ(FailureClassifier::Message(CheckYourInternet), "Check Your Internet");
    EXPECT_TRUE(FailureClassifier::Message(None).empty());
}
