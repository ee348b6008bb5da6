#pragma once
// The title's cloud functions, which hold the money rules: "addPoint" credits
// a won level's sat once per level play the server opened ("startLevel") and
// a wheel prize only against a spin the server drew, within the day's earning
// cap; "withdraw" pays from the
// server's own balance within the day's allowance, serialised per player;
// "hasDayPassed" reads the server's UTC day; "UpdateHighScore" is the only
// writer of "PlayerScore"; "getUserData" links the ZEBEDEE account; "spinWheel"
// draws the wheel's prize. Each answers a ResponseData {type, success, data}.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "gamebackend/GameBackendRules.h"
#include "gamebackend/GameBackendStore.h"
#include "gamebackend/PaymentProviderClient.h"
#include "gamebackend/WheelTable.h"

class CloudFunctions {
public:
    using json = nlohmann::json;

    CloudFunctions(GameBackendStore& store, const GameBackendRules& rules, std::optional<WheelTable> wheel,
                   PaymentProviderClient provider);

    // std::nullopt for a function the title does not have.
    std::optional<json> Run(const std::string& playFabId, const std::string& name, const json& parameter);

private:
    json HasDayPassed(const std::string& player, const char* type);
    json AddPoint(const std::string& player, const json& parameter);
    json Getter(const char* type, std::int64_t value);
    json Withdraw(const std::string& player, const json& parameter);
    json WithdrawLocked(const std::string& player, std::int64_t amount);
    void SettlePending(const std::string& player);
    json PayReserved(const std::string& payoutId, const std::string& gamertag, std::int64_t amount);
    json UpdateHighScore(const std::string& player, const json& parameter);
    json GetUserData(const std::string& player, const json& parameter);
    json SpinWheel(const std::string& player);
    json StartLevel(const std::string& player);
    std::shared_ptr<std::mutex> WithdrawLock(const std::string& player);

    GameBackendStore& store_;
    const GameBackendRules& rules_;
    std::optional<WheelTable> wheel_;
    PaymentProviderClient provider_;
    std::mutex locksMutex_;
    std::map<std::string, std::shared_ptr<std::mutex>> withdrawLocks_;
};
