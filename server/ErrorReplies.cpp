/*
 * Defines the texts and statuses of the fixed refusals. The texts whose length carries meaning are
 * named constants first, so that static_assert can measure them at compile time; the public
 * ErrorReply objects then pair each with its HTTP status. The remaining refusals hold their text
 * directly and have no length check.
 */
#include "ErrorReplies.h"

namespace {

// The JSON around a message takes 25 characters, so "Email already taken" with its 19 gives 44. A
// reworded message must keep its own length.
constexpr std::string_view kEmailTaken = R"({"code":409,"message":"Email already taken"})";
constexpr std::string_view kBadCredentials = R"({"code":401,"message":"Invalid credentials"})";
constexpr std::string_view kWrongReferral = R"({"code":400,"message":"Wrong referral code."})";
constexpr std::string_view kWrongPassword = R"({"code":401,"message":"Password not correct"})";
constexpr std::string_view kBadEmail =
    R"({"code":400,"message":"The e-mail address is not valid; check it and retry."})";
constexpr std::string_view kBlocked =
    R"({"code":403,"message":"This account is blocked; write to support if you think this is wrong"})";
constexpr std::string_view kShortPassword =
    R"({"code":400,"message":"Password must be longer than or equal to 5 characters; please type in a longer one."})";
constexpr std::string_view kNoUser = R"({"code":404,"message":"User not found"})";
constexpr std::string_view kNoEmail = R"({"code":404,"message":"Unknown e-mail."})";

// size() counts bytes without the terminator, so an accented letter in UTF-8 would count as two. A
// text of the wrong length stops the build here.
static_assert(kEmailTaken.size() == 44);
static_assert(kBadCredentials.size() == 44);
static_assert(kWrongReferral.size() == 45);
static_assert(kWrongPassword.size() == 45);
static_assert(kBadEmail.size() == 77);
static_assert(kBlocked.size() == 93);
static_assert(kShortPassword.size() == 108);
static_assert(kNoUser.size() == 39);
static_assert(kNoEmail.size() == 40);

} // namespace

// The status appears twice, here and as "code" inside the body; change both together.
const ErrorReply ErrorReplies::kEmailAlreadyRegistered{409, kEmailTaken};
const ErrorReply ErrorReplies::kInvalidCredentials{401, kBadCredentials};
const ErrorReply ErrorReplies::kUnknownReferralCode{400, kWrongReferral};
const ErrorReply ErrorReplies::kIncorrectPassword{401, kWrongPassword};
const ErrorReply ErrorReplies::kIncorrectEmail{400, kBadEmail};
const ErrorReply ErrorReplies::kAccountBlocked{403, kBlocked};
const ErrorReply ErrorReplies::kPasswordTooShort{400, kShortPassword};
const ErrorReply ErrorReplies::kUserNotFound{404, kNoUser};
const ErrorReply ErrorReplies::kEmailNotRegistered{404, kNoEmail};
// This body is 78 bytes long, one more than the 77 of kIncorrectEmail, so dropping a single letter
// would make the two lengths equal.
const ErrorReply ErrorReplies::kNotLoggedIn{
    401, R"({"code":401,"message":"Log in first: the login token is missing or not valid"})"};
const ErrorReply ErrorReplies::kBadRequest{400,
                                           R"({"code":400,"message":"The request body is not the expected record."})"};
const ErrorReply ErrorReplies::kBadSignature{
    400, R"({"code":400,"message":"The report's signature does not match its text"})"};
const ErrorReply ErrorReplies::kStorageFailed{500,
                                              R"({"code":500,"message":"The server could not store this; try again"})"};
const ErrorReply ErrorReplies::kTooManyAttempts{
    429, R"({"code":429,"message":"Too many attempts; wait a little and try again"})"};
const ErrorReply ErrorReplies::kHashesBusy{
    503, R"({"code":503,"message":"The server is busy checking passwords; try again in a moment"})"};
