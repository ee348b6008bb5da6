/*
 * Turns the coin shop settings into the list of products on sale and looks them up by id. Load
 * parses the file and passes each entry to ReadProduct; the first wrong entry ends the load, with
 * file, index and field in error, so a partly read list is never handed out.
 */
#include "store/StoreCatalog.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// One product entry, or the name of the field that is wrong.
std::optional<StoreProduct> ReadProduct(const json& entry, std::string& field) {
    if (!entry.is_object()) return field = "an entry is not an object", std::nullopt;
    StoreProduct product;
    if (!entry.contains("productId") || !entry["productId"].is_string()) return field = "productId", std::nullopt;
    product.productId = entry["productId"].get<std::string>();
    // Coins must be a whole number from 1 to 2147483647: 0, -5, 2.5 and "100" are refused. The
    // type is tested before get reads the value.
    if (!entry.contains("coins") || !entry["coins"].is_number_integer() || entry["coins"].get<std::int64_t>() <= 0 ||
        entry["coins"].get<std::int64_t>() > INT32_MAX)
        return field = "coins", std::nullopt;
    product.coins = entry["coins"].get<std::int64_t>();
    product.title = entry.value("title", std::string());
    product.price = entry.value("price", std::string());
    if (product.productId.empty()) return field = "productId", std::nullopt;
    return product;
}

} // namespace

std::optional<StoreCatalog> StoreCatalog::Load(const std::filesystem::path& contentFolder, std::string& error) {
    const auto file = contentFolder / "Settings" / "CoinShop.json";
    std::ifstream in(file);
    if (!in) return error = "cannot read " + file.string(), std::nullopt;
    // With exceptions off, broken JSON becomes a discarded value, which is no object and so fails
    // the next check.
    const json document = json::parse(in, nullptr, false);
    if (!document.is_object() || !document.contains("products") || !document["products"].is_array())
        return error = file.string() + ": products: expected a list", std::nullopt;
    StoreCatalog catalog;
    for (std::size_t i = 0; i < document["products"].size(); ++i) {
        std::string field;
        auto product = ReadProduct(document["products"][i], field);
        if (!product) return error = file.string() + ": products[" + std::to_string(i) + "]." + field, std::nullopt;
        catalog.products_.push_back(std::move(*product));
    }
    return catalog;
}

// If two products share an id, the first in the file wins. The pointer leads into products_, so it
// must not outlive the catalog.
const StoreProduct* StoreCatalog::Find(const std::string& productId) const {
    for (const StoreProduct& product : products_)
        if (product.productId == productId) return &product;
    return nullptr;
}
