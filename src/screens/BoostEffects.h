#pragma once
// What the in-game boosters do to the board: the hammer's blow, the torpedo's
// run along a row, the pot's drop down a column and the shuffle. Each effect is
// a content template that flies over the board; when it is over the board
// falls and refills as after a move.
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class World;
} // namespace engine
namespace Zephrane::Scripts::Items {
class Item;
}

namespace Zephrane::Scripts::Boosts {

class BoostEffects {
public:
    static constexpr const char* kHammer = "Prefabs/booster_hammer_effect";
    static constexpr const char* kTorpedo = "Prefabs/rocket_booster";
    static constexpr const char* kPot = "Prefabs/pot_booster";
    static constexpr float kHammerSeconds = 0.8f;
    static constexpr float kTorpedoSeconds = 1.2f;
    static constexpr float kPotSpeed = 15.5f; // units per second
    // How far outside the board the torpedo and the pot start and end.
    static constexpr float kOutside = 2.0f;

    static void Hammer(engine::World& world, Items::Item& item);
    static void FinishHammer(Items::Item& item);
    static void Torpedo(engine::World& world, Items::Item& item);
    static void Pot(engine::World& world, Items::Item& item);
    static void Shuffle(engine::World& world);

    // Where the torpedo and the pot fly: across the board's rectangle, whatever its size.
    static engine::Vec3 TorpedoStart(const engine::Rect& board, engine::Vec3 piece);
    static engine::Vec3 TorpedoEnd(const engine::Rect& board, engine::Vec3 piece);
    static engine::Vec3 PotStart(const engine::Rect& board, engine::Vec3 piece);
    static engine::Vec3 PotEnd(const engine::Rect& board, engine::Vec3 piece);

private:
    static engine::GameObject* Create(engine::World& world, const char* path, engine::Vec3 at);
    static void Sweep(engine::World& world, engine::GameObject& effect, engine::Vec3 to, float seconds);
    static void SwingHammer(engine::World& world, engine::GameObject& effect);
    static void SettleBoard();
    static void BeginEffect();
};

} // namespace Zephrane::Scripts::Boosts
