#pragma once
// The backend's refusals. The game tells them apart by the length of the body
// alone, so each text is written to exactly the length the game expects for
// its meaning; the lengths are checked where the texts are defined.
#include <string_view>

struct ErrorReply {
    int status;
    std::string_view body;
};

class ErrorReplies {
public:
    static const ErrorReply kEmailAlreadyRegistered; // 44
    static const ErrorReply kInvalidCredentials;     // 44
    static const ErrorReply kUnknownReferralCode;    // 45
    static const ErrorReply kIncorrectPassword;      // 45
    static const ErrorReply kIncorrectEmail;         // 77
    static const ErrorReply kAccountBlocked;         // 93
    static const ErrorReply kPasswordTooShort;       // 108
    static const ErrorReply kUserNotFound;           // 39
    static const ErrorReply kEmailNotRegistered;     // 40
    // Not classified by length: any length outside the game's table will do.
    static const ErrorReply kNotLoggedIn;
    static const ErrorReply kBadRequest;
    static const ErrorReply kBadSignature;
    static const ErrorReply kStorageFailed;
    static const ErrorReply kTooManyAttempts; // 429, with Retry-After
    static const ErrorReply kHashesBusy;      // 503, with Retry-After
};
