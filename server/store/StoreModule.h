#pragma once
// The in-app purchasing store under /store/, standing in for the phone's
// store. It charges nothing: a purchase is an order the buyer confirms.
//   GET  /store/products                      the packs on sale
//   POST /store/orders      {productId}       opens an order: {orderId, productId, title, price, coins}
//   POST /store/orders/confirm {orderId}      the buyer said yes: {orderId, productId, purchaseToken}
//   POST /store/orders/cancel  {orderId}      the buyer said no
//   POST /store/verify      {purchaseToken}   for the game's backend, server to server:
//                                             {valid, orderId, productId, coins}
#include <filesystem>
#include <memory>

#include "store/StoreCatalog.h"
#include "store/StoreOrders.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class StoreModule {
public:
    // Null with the reason on stderr when the catalog or the order file cannot be opened.
    static std::unique_ptr<StoreModule> Open(const std::filesystem::path& dataFolder,
                                             const std::filesystem::path& contentFolder);

    void Mount(httplib::Server& server);

private:
    StoreModule(StoreCatalog catalog, std::unique_ptr<StoreOrders> orders)
        : catalog_(std::move(catalog)), orders_(std::move(orders)) {}

    void ListProducts(const httplib::Request& req, httplib::Response& res);
    void OpenOrder(const httplib::Request& req, httplib::Response& res);
    void ConfirmOrder(const httplib::Request& req, httplib::Response& res);
    void CancelOrder(const httplib::Request& req, httplib::Response& res);
    void Verify(const httplib::Request& req, httplib::Response& res);

    StoreCatalog catalog_;
    std::unique_ptr<StoreOrders> orders_;
};
