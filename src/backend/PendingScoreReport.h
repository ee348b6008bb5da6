#pragma once
// The one way every sender (level won, continue bought, booster bought, coin
// purchase, withdrawal) reports the pending score: read "server" and "type",
// sign their canonical text, hand the report to the outbox and take the
// pending score over, so no later report can resend or wipe it.
#include <functional>
#include <string>

namespace engine {
class World;
}

class PendingScoreReport {
public:
    // Sets "server" and "type" the way the senders do before Send.
    static void Set(engine::World& world, int amount, const std::string& type);
    // Returns the signed text (the sender keeps it as signatureForScore), or
    // empty when nothing could be signed. onCredited runs once the backend
    // has accepted the report in this run of the game. A coin purchase carries
    // the store's purchase token, which the backend checks before crediting.
    static std::string Send(engine::World& world, const std::string& basePath, std::function<void()> onCredited = {},
                            const std::string& purchaseToken = {});
};
