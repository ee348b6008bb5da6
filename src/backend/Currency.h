#pragma once
// One currency an exchange withdrawal can pay out in.
#include <string>

struct Currency {
    std::string _id;
    bool is_active = false;
    std::string name;
    std::string symbol;
    int decimal = 0;
    double denominator = 0;
    std::string image_url;
    int __v = 0;
    double rate = 0; // the currency's price in US dollars

    template <class V>
    void Visit(V& v) {
        v("_id", _id);
        v("is_active", is_active);
        v("name", name);
        v("symbol", symbol);
        v("decimal", decimal);
        v("denominator", denominator);
        v("image_url", image_url);
        v("__v", __v);
        v("rate", rate);
    }
};
