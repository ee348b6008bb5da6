#pragma once
// Hands the push service's news to the game: a device token is stored as
// "fcmtoken" the moment it arrives (and uploaded at once for a signed-in
// player), and a delivered message goes to the screen's toast and inbox.
namespace engine {
class World;
}

class PushMessages {
public:
    static void Attach(engine::World& world);
};
