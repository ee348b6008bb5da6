#pragma once
// What every cloud function of the game-backend service answers (except
// "getUserData"): the kind of answer, its outcome, and a decimal number for
// the getters or a message for the player. Missing members keep their defaults.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct ResponseData {
    std::string type;
    bool success = false;
    std::string data;

    static ResponseData From(const nlohmann::json& functionResult);
    // data as a whole decimal number, or nothing when it is not one.
    std::optional<int> Number() const;
};
