/*
 * Stores a pending score in two preference entries and forwards the wish to send it to an
 * installed function. The sender is not passed the amount or type, so SetPending has to come
 * before Send, as Report does it.
 */
#include "level/ScoreReports.h"

#include "engine/World.h"
#include "platform/Preferences.h"

void ScoreReports::SetPending(engine::World& world, int amount, const std::string& type) {
    auto* preferences = world.Service<platform::Preferences>();
    if (!preferences) return;
    preferences->SetInt("server", amount);
    preferences->SetString("type", type);
}

std::string ScoreReports::Send(engine::World& world, const std::string& basePath, std::function<void()> onCredited) {
    const Sender& sender = Installed();
    // Without a sender onCredited is dropped uncalled.
    if (!sender) return {};
    return sender(world, basePath, std::move(onCredited));
}

std::string ScoreReports::Report(engine::World& world, int amount, const std::string& type,
                                 const std::string& basePath) {
    SetPending(world, amount, type);
    return Send(world, basePath);
}

void ScoreReports::Install(Sender sender) { Installed() = std::move(sender); }

ScoreReports::Sender& ScoreReports::Installed() {
    static Sender sender;
    return sender;
}
