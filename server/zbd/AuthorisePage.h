#pragma once
// The provider's HTML: the authorisation form choosing a test gamertag, the
// refusal page, and a wallet page listing a gamertag's payments. Every value
// written into the HTML is escaped.
#include <string>
#include <vector>

#include "zbd/ZbdStore.h"

struct AuthorisationAsk;

class AuthorisePage {
public:
    static const std::vector<std::string>& TestGamertags();
    static std::string Form(const AuthorisationAsk& ask);
    static std::string Refusal(const std::string& why);
    static std::string Wallet(const std::string& gamertag, const std::vector<ZbdPayment>& payments);
    static std::string Escape(const std::string& text);
};
