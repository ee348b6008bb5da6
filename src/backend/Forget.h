#pragma once
// The forgotten-password request and its (unread) reply.
#include <string>

struct Forget {
    std::string email;
    std::string description;

    template <class V>
    void Visit(V& v) {
        v("email", email);
        v("description", description);
    }
};
