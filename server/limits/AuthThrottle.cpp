#include "limits/AuthThrottle.h"

#include <algorithm>

// Addresses are told apart without their case, as the accounts are.
std::string AuthThrottle::Key(std::string email) {
    std::transform(email.begin(), email.end(), email.begin(), [](unsigned char c) { return std::tolower(c); });
    return email;
}
