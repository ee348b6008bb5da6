/*
 * Holds a reply's status fields beside its currencies; Visit pairs each key with its field, so a
 * new field needs a line there.
 */
#pragma once
// The currency list reply.
#include <string>
#include <vector>

#include "backend/Currency.h"

struct RootClass {
    int code = 0;
    std::string message;
    std::vector<Currency> currencies;
    int totalCount = 0;

    template <class V>
    void Visit(V& v) {
        v("code", code);
        v("message", message);
        v("currencies", currencies);
        v("totalCount", totalCount);
    }
};
