/*
 * Loads the payout currencies from a JSON file, looks them up by symbol and writes them out as a
 * reply. Loading is all or nothing: the first bad entry ends it, and the message gains the field,
 * the entry's position and the file name on its way up. A loaded list offers no way to change it,
 * so it can be read without a lock.
 */
#include "exchange/CurrencyList.h"

#include <fstream>

namespace {

using nlohmann::json;

std::optional<ListedCurrency> ReadCurrency(const json& entry, const std::string& where, std::string& problem) {
    ListedCurrency currency;
    auto text = [&](const char* field, std::string& out) {
        // The contains test must come first, because reading a missing key of a const JSON object
        // is undefined. The comma in the return stores the value and then yields true.
        if (entry.contains(field) && entry[field].is_string() && !entry[field].get<std::string>().empty())
            return out = entry[field].get<std::string>(), true;
        problem = where + "." + field + " must be a non-empty text";
        return false;
    };
    auto number = [&](const char* field, double& out) {
        // Zero is accepted; negative numbers and numbers written as text are not.
        if (entry.contains(field) && entry[field].is_number() && entry[field].get<double>() >= 0)
            return out = entry[field].get<double>(), true;
        problem = where + "." + field + " must be a number of at least 0";
        return false;
    };
    double decimal = 0;
    if (!entry.is_object()) return problem = where + " must be an object", std::nullopt;
    // The checks stop at the first failure, so the message names the first bad field in this
    // order.
    if (!text("id", currency.id) || !text("name", currency.name) || !text("symbol", currency.symbol) ||
        !number("decimal", decimal) || !number("denominator", currency.denominator) || !number("rate", currency.rate))
        return std::nullopt;
    // Any fraction is dropped: 8.9 becomes 8.
    currency.decimal = static_cast<int>(decimal);
    return currency;
}

} // namespace

std::optional<CurrencyList> CurrencyList::Load(const std::string& file, std::string& problem) {
    std::ifstream in(file);
    if (!in) return problem = file + ": cannot be read", std::nullopt;
    // The false turns exceptions off: broken JSON gives a discarded value, which is not an object
    // and so gets the message about the list.
    const json parsed = json::parse(in, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("currencies") || !parsed["currencies"].is_array())
        return problem = file + ": currencies must be a list", std::nullopt;
    CurrencyList list;
    for (std::size_t i = 0; i < parsed["currencies"].size(); ++i) {
        auto currency = ReadCurrency(parsed["currencies"][i], "currencies[" + std::to_string(i) + "]", problem);
        // Positions count from 0, so a bad rate in the third entry reads "currencies[2].rate must
        // be a number of at least 0" after the file name.
        if (!currency) return problem = file + ": " + problem, std::nullopt;
        // The list holds just the earlier entries at this point, so a match is a duplicate.
        // Symbols are compared with case, and ids are not compared.
        if (list.Find(currency->symbol))
            return problem = file + ": currencies[" + std::to_string(i) + "].symbol is listed twice", std::nullopt;
        list.currencies_.push_back(*currency);
    }
    return list;
}

// The pointer leads into the list's own storage, so it must not outlive the list; null means the
// symbol is not listed.
const ListedCurrency* CurrencyList::Find(const std::string& symbol) const {
    for (const ListedCurrency& currency : currencies_)
        if (currency.symbol == symbol) return &currency;
    return nullptr;
}

// ordered_json keeps the members in the order written here, where plain json would sort them by
// name.
nlohmann::ordered_json CurrencyList::Reply() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ListedCurrency& c : currencies_)
        list.push_back({{"_id", c.id},
                        {"is_active", true},
                        {"name", c.name},
                        {"symbol", c.symbol},
                        {"decimal", c.decimal},
                        {"denominator", c.denominator},
                        {"image_url", ""},
                        {"__v", 0},
                        {"rate", c.rate}});
    return {{"code", 200}, {"message", "currencies"}, {"currencies", list}, {"totalCount", currencies_.size()}};
}
