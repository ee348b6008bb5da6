#pragma once
// The coin packs the store sells: product id, coins, title and price text,
// read from the game's content (Settings/CoinShop.json), the same list the
// coin shop shows. The store decides what a purchase is worth; the game's
// word on it counts for nothing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct StoreProduct {
    std::string productId;
    std::int64_t coins = 0;
    std::string title;
    std::string price;
};

class StoreCatalog {
public:
    // Empty with the reason in error when the file is missing or malformed.
    static std::optional<StoreCatalog> Load(const std::filesystem::path& contentFolder, std::string& error);

    const StoreProduct* Find(const std::string& productId) const;
    const std::vector<StoreProduct>& Products() const { return products_; }

private:
    std::vector<StoreProduct> products_;
};
