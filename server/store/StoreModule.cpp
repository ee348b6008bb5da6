/*
 * Answers the store's HTTP requests by joining two sources: the catalog, which says what a product
 * is worth, and the order records, which say how far a purchase has come. Open builds both and
 * Mount ties the handlers to a server. A purchase goes through OpenOrder, then ConfirmOrder, which
 * hands out the token, then Verify, which turns the token back into product and coins. Each
 * handler reads its one input with TextMember and replies in JSON through Answer or Refuse.
 */
#include "store/StoreModule.h"

#include <httplib.h>

#include <iostream>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

void Answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& error) { Answer(res, status, {{"error", error}}); }

// The named text member of a JSON object body, or empty.
std::string TextMember(const std::string& body, const char* name) {
    // Broken JSON, a body that is no object, and a missing or non-text member all come back as
    // empty text, so the handlers need no parse errors of their own.
    const json record = json::parse(body, nullptr, false);
    if (!record.is_object() || !record.contains(name) || !record[name].is_string()) return {};
    return record[name].get<std::string>();
}

json ProductRecord(const StoreProduct& product) {
    return {
        {"productId", product.productId}, {"title", product.title}, {"price", product.price}, {"coins", product.coins}};
}

} // namespace

std::unique_ptr<StoreModule> StoreModule::Open(const std::filesystem::path& dataFolder,
                                               const std::filesystem::path& contentFolder) {
    std::string error;
    auto catalog = StoreCatalog::Load(contentFolder, error);
    if (!catalog) {
        std::cerr << "store: " << error << "\n";
        return nullptr;
    }
    // The catalog is loaded first, so a bad one stops the start before the order file is touched.
    auto orders = StoreOrders::Open(dataFolder / "store.sqlite");
    if (!orders) return nullptr;
    // The constructor is private, which rules out make_unique here.
    return std::unique_ptr<StoreModule>(new StoreModule(std::move(*catalog), std::move(orders)));
}

// The handlers capture this, so the module must live as long as the server can still call them.
void StoreModule::Mount(httplib::Server& server) {
    server.Get("/store/products", [this](const auto& req, auto& res) { ListProducts(req, res); });
    server.Post("/store/orders", [this](const auto& req, auto& res) { OpenOrder(req, res); });
    server.Post("/store/orders/confirm", [this](const auto& req, auto& res) { ConfirmOrder(req, res); });
    server.Post("/store/orders/cancel", [this](const auto& req, auto& res) { CancelOrder(req, res); });
    server.Post("/store/verify", [this](const auto& req, auto& res) { Verify(req, res); });
}

void StoreModule::ListProducts(const httplib::Request&, httplib::Response& res) {
    json products = json::array();
    for (const StoreProduct& product : catalog_.Products()) products.push_back(ProductRecord(product));
    Answer(res, 200, {{"products", products}});
}

void StoreModule::OpenOrder(const httplib::Request& req, httplib::Response& res) {
    // A missing id reads as empty text, and the catalog holds no product with an empty id, so it
    // gets the same 404 as an unknown one.
    const StoreProduct* product = catalog_.Find(TextMember(req.body, "productId"));
    if (!product) return Refuse(res, 404, "no such product");
    auto order = orders_->OpenOrder(product->productId);
    if (!order) return Refuse(res, 500, "the order could not be stored");
    json record = ProductRecord(*product);
    record["orderId"] = order->orderId;
    Answer(res, 200, record);
}

void StoreModule::ConfirmOrder(const httplib::Request& req, httplib::Response& res) {
    auto order = orders_->Confirm(TextMember(req.body, "orderId"));
    if (!order) return Refuse(res, 404, "no such pending order");
    Answer(res, 200,
           {{"orderId", order->orderId}, {"productId", order->productId}, {"purchaseToken", order->purchaseToken}});
}

void StoreModule::CancelOrder(const httplib::Request& req, httplib::Response& res) {
    if (!orders_->Cancel(TextMember(req.body, "orderId"))) return Refuse(res, 404, "no such pending order");
    Answer(res, 200, {{"cancelled", true}});
}

void StoreModule::Verify(const httplib::Request& req, httplib::Response& res) {
    const std::string token = TextMember(req.body, "purchaseToken");
    auto order = token.empty() ? std::nullopt : orders_->ByToken(token);
    // The coins come from the catalog as loaded now, not from the order, which stores only the
    // product id. A product no longer in the catalog therefore makes its token invalid.
    const StoreProduct* product = order ? catalog_.Find(order->productId) : nullptr;
    // A product is found only through an order, so order is set whenever its state is read.
    if (!product || order->state != "purchased") return Answer(res, 404, {{"valid", false}});
    Answer(
        res, 200,
        {{"valid", true}, {"orderId", order->orderId}, {"productId", product->productId}, {"coins", product->coins}});
}
