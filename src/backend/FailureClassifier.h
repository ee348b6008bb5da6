#pragma once
// The backend tells its refusals apart only by the length of the reply body,
// counted in UTF-16 code units; the same length means different things on
// different calls.
#include <cstddef>
#include <string_view>

enum class BackendCall { Register, Login, Forget, ScorePost, Withdraw, Payouts };

enum class BackendFailure {
    None, // a length with no message of its own on this call
    AccountBlocked,
    IncorrectEmail,
    EmailAlreadyRegistered,
    InvalidReferalCode,
    PasswordTooShort,
    InvalidCredentials,
    IncorrectPassword,
    UserNotFound,
    EmailNotRegistered,
    CheckYourInternet,
};

class FailureClassifier {
public:
    static std::size_t Utf16Length(std::string_view utf8);
    static BackendFailure Classify(BackendCall call, std::string_view body);
    // The text the forms show ("*Incorrect Email" ...); empty when none.
    static std::string_view Message(BackendFailure failure);
};
