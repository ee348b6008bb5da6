#pragma once
// Where the game-backend service lives and the game's title id there, from
// "Settings/GameBackendSettings"; BRINDLEWICK_GAMEBACKEND_URL replaces the
// address (a deployment points it at the hosted service).
#include <string>

namespace engine {
class World;
}

struct GameBackendSettings {
    std::string baseUrl;
    std::string titleId;

    static GameBackendSettings Load(const engine::World& world);
};
