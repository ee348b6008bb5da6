#pragma once
// The currencies a withdrawal can pay out in, with their rates: a setting
// file of the server, read once at start. A bad file names itself and the
// field that is wrong.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ListedCurrency {
    std::string id;
    std::string name;
    std::string symbol;
    int decimal = 0;
    double denominator = 0;
    double rate = 0; // the currency's price in US dollars
};

class CurrencyList {
public:
    static std::optional<CurrencyList> Load(const std::string& file, std::string& problem);

    const ListedCurrency* Find(const std::string& symbol) const;
    // The reply of "currencies/list?gameId=5".
    nlohmann::ordered_json Reply() const;

private:
    std::vector<ListedCurrency> currencies_;
};
