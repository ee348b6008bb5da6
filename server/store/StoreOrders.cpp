/*
 * Keeps orders in SQLite and moves them from pending to either purchased or cancelled; neither end
 * state is left again. OpenOrder inserts the row, Confirm gives it a token, Cancel closes it, and
 * ByToken finds the purchase later. The public calls on an order share one connection and take
 * mutex_ for their whole length.
 */
#include "store/StoreOrders.h"

#include "ServerCrypto.h"
#include "sqlite/SqlStatement.h"

namespace {

// Many pending orders can lack a token side by side, because SQLite's UNIQUE treats NULLs as
// distinct.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS orders (
  id TEXT PRIMARY KEY,
  product_id TEXT NOT NULL,
  state TEXT NOT NULL CHECK (state IN ('pending', 'purchased', 'cancelled')),
  purchase_token TEXT UNIQUE,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
)sql";

// ReadOrder reads these columns by position, so their order must match the fields of StoreOrder.
// COALESCE turns the NULL token of an unconfirmed order into empty text.
constexpr const char* kOrderColumns = "SELECT id, product_id, state, COALESCE(purchase_token, '') FROM orders ";

std::optional<StoreOrder> ReadOrder(SqlStatement& row) {
    if (!row.Row()) return std::nullopt;
    return StoreOrder{row.Text(0), row.Text(1), row.Text(2), row.Text(3)};
}

} // namespace

std::unique_ptr<StoreOrders> StoreOrders::Open(const std::filesystem::path& file) {
    return SqliteFile::OpenStore<StoreOrders>(file, kSchema);
}

std::optional<StoreOrder> StoreOrders::OpenOrder(std::string_view productId) {
    std::lock_guard lock(mutex_);
    const std::string id = "order-" + ServerCrypto::RandomHex(8);
    SqlStatement insert(db_, "INSERT INTO orders (id, product_id, state) VALUES (?, ?, 'pending')");
    insert.Bind(1, id).Bind(2, productId);
    // "order-" alone is 6 characters, so a size of 6 means no random digits came back, and the
    // insert is not run.
    if (id.size() <= 6 || !insert.Done()) return std::nullopt;
    return StoreOrder{id, std::string(productId), "pending", {}};
}

// Takes no lock: Confirm calls it with mutex_ held, and locking that mutex twice on one thread is
// not allowed.
std::optional<StoreOrder> StoreOrders::ById(std::string_view orderId) {
    SqlStatement select(db_, (std::string(kOrderColumns) + "WHERE id = ?").c_str());
    select.Bind(1, orderId);
    return ReadOrder(select);
}

std::optional<StoreOrder> StoreOrders::Confirm(std::string_view orderId) {
    std::lock_guard lock(mutex_);
    // Reading the state and writing the token form one transaction, so nothing can change the
    // order in between. The early returns leave without a commit.
    SqlTransaction transaction(db_);
    if (!transaction.begun()) return std::nullopt;
    auto order = ById(orderId);
    if (!order || order->state == "cancelled") return std::nullopt;
    if (order->state == "purchased") return order;
    // 32 random bytes: a token cannot be guessed, only handed over by the buyer.
    const std::string token = ServerCrypto::RandomHex(32);
    SqlStatement update(db_, "UPDATE orders SET state = 'purchased', purchase_token = ? WHERE id = ?");
    update.Bind(1, token).Bind(2, orderId);
    if (token.empty() || !update.Done() || !transaction.Commit()) return std::nullopt;
    order->state = "purchased";
    order->purchaseToken = token;
    return order;
}

bool StoreOrders::Cancel(std::string_view orderId) {
    std::lock_guard lock(mutex_);
    SqlStatement update(db_, "UPDATE orders SET state = 'cancelled' WHERE id = ? AND state = 'pending'");
    update.Bind(1, orderId);
    // An UPDATE that matches no row still succeeds, so the change count tells whether a pending
    // order was there. The lock keeps another call from altering the count first.
    return update.Done() && sqlite3_changes(db_) == 1;
}

std::optional<StoreOrder> StoreOrders::ByToken(std::string_view purchaseToken) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_, (std::string(kOrderColumns) + "WHERE purchase_token = ?").c_str());
    select.Bind(1, purchaseToken);
    return ReadOrder(select);
}
