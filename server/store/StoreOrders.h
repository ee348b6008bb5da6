#pragma once
// The store's own records: an order opened for a product, confirmed by the
// buyer into a purchase token, or cancelled. Kept in their own SQLite file in
// the server's data folder, so a purchase confirmed before a restart can
// still be verified after it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "sqlite/SqliteFile.h"

struct StoreOrder {
    std::string orderId;
    std::string productId;
    std::string state; // "pending", "purchased" or "cancelled"
    std::string purchaseToken;
};

class StoreOrders {
public:
    static std::unique_ptr<StoreOrders> Open(const std::filesystem::path& file);

    // A new pending order for the product; none when storage failed.
    std::optional<StoreOrder> OpenOrder(std::string_view productId);
    // Turns a pending order into a purchase with its token. A repeat answers
    // the token first given; a cancelled or unknown order gives none.
    std::optional<StoreOrder> Confirm(std::string_view orderId);
    bool Cancel(std::string_view orderId);
    std::optional<StoreOrder> ByToken(std::string_view purchaseToken);

private:
    friend class SqliteFile;
    explicit StoreOrders(SqliteFile file) : file_(std::move(file)), db_(file_.db()) {}
    std::optional<StoreOrder> ById(std::string_view orderId);

    SqliteFile file_;
    sqlite3* db_;
    std::mutex mutex_;
};
