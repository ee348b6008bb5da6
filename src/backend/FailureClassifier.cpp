/*
 * Turns the body of a refused call into a BackendFailure and then into the text a form shows.
 * Classify measures the body with Utf16Length and looks the length up in the table of the call
 * that was made; Message maps the result to words. Lengths are matched exactly, so a reply
 * reworded by even one character falls through to the default.
 */
#include "backend/FailureClassifier.h"

namespace {

using enum BackendFailure;

BackendFailure ForRegister(std::size_t length) {
    switch (length) {
        case 93: return AccountBlocked;
        case 77: return IncorrectEmail;
        case 68: return IncorrectEmail;
        case 44: return EmailAlreadyRegistered;
        case 45: return InvalidReferalCode;
        case 108: return PasswordTooShort;
        default: return None;
    }
}

BackendFailure ForLogin(std::size_t length) {
    switch (length) {
        case 93: return AccountBlocked;
        case 77: return IncorrectEmail;
        // 44 and 45 depend on the call: here they mean wrong credentials and a wrong password,
        // while ForRegister reads them as an e-mail already registered and an invalid referral
        // code.
        case 44: return InvalidCredentials;
        case 45: return IncorrectPassword;
        case 39: return UserNotFound;
        default: return None;
    }
}

BackendFailure ForForget(std::size_t length) {
    switch (length) {
        case 93: return None; // a blocked account is told nothing here
        case 77: return IncorrectEmail;
        case 40: return EmailNotRegistered;
        // Unlike the other tables this one has no silent default, so an empty body, with length 0,
        // also gives CheckYourInternet.
        default: return CheckYourInternet;
    }
}

} // namespace

// Counts lead bytes, not all bytes. "é" is the bytes C3 A9: C3 adds one and A9 is skipped, so the
// length is 1. Counting bytes would give 2 and miss the table entry.
std::size_t FailureClassifier::Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        if ((byte & 0xC0) == 0x80) continue; // continuation bytes add nothing
        units += byte >= 0xF0 ? 2 : 1;       // four-byte sequences need a surrogate pair
    }
    return units;
}

BackendFailure FailureClassifier::Classify(BackendCall call, std::string_view body) {
    const std::size_t length = Utf16Length(body);
    switch (call) {
        case BackendCall::Register: return ForRegister(length);
        case BackendCall::Login: return ForLogin(length);
        case BackendCall::Forget: return ForForget(length);
        case BackendCall::ScorePost:
        case BackendCall::Withdraw:
        // These calls know a single refusal, the blocked account; other lengths carry no message.
        case BackendCall::Payouts: return length == 93 ? AccountBlocked : None;
    }
    return None;
}

// The views point at string literals, so callers may keep them for as long as they like. None and
// AccountBlocked both give empty text, so a caller that must tell them apart has to look at the
// enum value.
std::string_view FailureClassifier::Message(BackendFailure failure) {
    switch (failure) {
        case None: return {};
        case AccountBlocked: return {};
        case IncorrectEmail: return "*Incorrect Email";
        case EmailAlreadyRegistered: return "*Email Already Registered";
        case InvalidReferalCode: return "*Invalid Referal Code";
        case PasswordTooShort: return "*Password must be longer than or equal to 5 characters";
        case InvalidCredentials: return "*Invalid Credentials";
        case IncorrectPassword: return "*Incorrect Password";
        case UserNotFound: return "*User Not Found";
        case EmailNotRegistered: return "*Email Not Registered";
        case CheckYourInternet: return "Check Your Internet";
    }
    return {};
}
