/*
 * Fetches a play ticket in the background and passes it to PlayTicketHold. A static initializer
 * installs Ask there, so the level code can request a ticket without depending on the backend. Ask
 * sends the request and returns; the answer goes through TakeReply, which checks it before keeping
 * it. A failed request or a malformed answer leaves only a log line, and nothing is reported back
 * to the caller.
 */
#include "backend/PlayTicketClient.h"

#include <nlohmann/json.hpp>

#include "backend/BackendRequest.h"
#include "backend/BackendSettings.h"
#include "backend/LoginSecrets.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/PlayTicketHold.h"
#include "platform/Http.h"

namespace {

const bool kInstalled = [] {
    Zephrane::Scripts::LevelHandle::PlayTicketHold::Install(
        [](engine::World& world, int level) { PlayTicketClient::Ask(world, level); });
    return true;
}();

} // namespace

void PlayTicketClient::Ask(engine::World& world, int level) {
    auto* http = world.Service<platform::HttpClient>();
    const std::string token = LoginSecrets::Token(world);
    if (!http || token.empty() || level < 1) return;
    const std::string body = nlohmann::json{{"level", level}}.dump();
    auto request = BackendRequest::Build(platform::HttpMethod::Post, BackendSettings::Load(world).basePath,
                                         "user/tickets", body, &token, false);
    engine::World* w = &world;
    http->Send(std::move(request))
        .Then([w, level](const platform::HttpResponse& reply) { TakeReply(*w, level, reply.body); })
        .Catch([](const platform::HttpError& failure) {
            engine::Log::Info("no play ticket (the level is played offline): " + failure.error);
        });
}

void PlayTicketClient::TakeReply(engine::World& world, int level, const std::string& body) {
    const auto reply = nlohmann::json::parse(body, nullptr, false);
    // The seed must be an unsigned integer, so -1 or 1.5 is refused. A reply without a level reads
    // as 0, which never matches a level sent by Ask, since Ask stops below 1.
    if (!reply.is_object() || !reply.contains("ticketId") || !reply["ticketId"].is_string() ||
        !reply.contains("seed") || !reply["seed"].is_number_unsigned() || reply.value("level", 0) != level) {
        engine::Log::Info("the play ticket's reply is not one: the level is played offline");
        return;
    }
    Zephrane::Scripts::LevelHandle::PlayTicketHold::Keep(world, level, reply["ticketId"].get<std::string>(),
                                                         reply["seed"].get<uint64_t>());
}
