/*
 * Hands out device tokens and answers long polls from the store. Register creates the token that
 * Poll later requires; Poll rechecks the store until deliveries appear, the wait runs out or the
 * shared stopping_ flag is set.
 */
#include "push/PushRoutes.h"

#include <httplib.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

namespace {

int WaitSeconds(const httplib::Request& req) {
    const std::string text = req.get_param_value("wait");
    // Three digits at most keep stoi from overflowing. "5" gives 5 and "45" is cut to 30, but
    // "1000" or "abc" falls back to 20.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return 20;
    return std::min(std::stoi(text), PushRoutes::kLongestWait);
}

} // namespace

void PushRoutes::Mount(httplib::Server& server) {
    server.Post("/push/register", [this](const auto&, auto& res) { Register(res); });
    server.Get("/push/poll", [this](const auto& req, auto& res) { Poll(req, res); });
}

void PushRoutes::Register(httplib::Response& res) {
    const std::string token = store_.NewDevice();
    if (token.empty()) {
        res.status = 500;
        res.set_content(R"({"error":"no device token could be made"})", "application/json");
        return;
    }
    res.set_content(nlohmann::json{{"token", token}}.dump(), "application/json");
}

void PushRoutes::Poll(const httplib::Request& req, httplib::Response& res) {
    const std::string token = req.get_param_value("token");
    if (token.empty() || !store_.DeviceExists(token)) {
        res.status = 404;
        res.set_content(R"({"error":"unknown device token"})", "application/json");
        return;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(WaitSeconds(req));
    // Taken once before the loop, so wait=0 still returns what is already queued.
    std::vector<PushDelivery> deliveries = store_.TakeDeliveries(token);
    while (deliveries.empty() && std::chrono::steady_clock::now() < giveUp && !stopping_) {
        // The notify command queues from another process, so nothing here can wake this thread; it
        // looks again every 200 ms, which also bounds how quickly it notices stopping_.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        deliveries = store_.TakeDeliveries(token);
    }
    nlohmann::json messages = nlohmann::json::array();
    for (const PushDelivery& delivery : deliveries)
        messages.push_back({{"messageId", std::to_string(delivery.id)},
                            {"title", delivery.title},
                            {"body", delivery.body},
                            {"data", {{"notificationId", std::to_string(delivery.messageId)}}}});
    res.set_content(nlohmann::json{{"messages", messages}}.dump(), "application/json");
}
