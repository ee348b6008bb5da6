#pragma once
// How level play and the screens above it hand a coin change to the backend
// without knowing it: they set the pending score and ask for it to be sent. The
// backend, a layer above, installs the sender when the game is linked; without
// one the pending score simply stays in the preferences for the next report.
#include <functional>
#include <string>

namespace engine {
class World;
}

class ScoreReports {
public:
    // basePath empty: the backend's own settings say where to send.
    using Sender =
        std::function<std::string(engine::World&, const std::string& basePath, std::function<void()> onCredited)>;

    // Sets "server" and "type", the pending score the next report sends.
    static void SetPending(engine::World& world, int amount, const std::string& type);
    // Sends the pending score; returns the signed text, or empty when nothing was sent.
    static std::string Send(engine::World& world, const std::string& basePath = {},
                            std::function<void()> onCredited = {});
    // Both at once, the way every spender reports.
    static std::string Report(engine::World& world, int amount, const std::string& type,
                              const std::string& basePath = {});

    static void Install(Sender sender);

private:
    static Sender& Installed();
};
