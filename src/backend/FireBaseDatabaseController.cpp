/*
 * Stores the linked player's tag and e-mail in the database under a key made from the tag.
 * PostToDatabase reads both from ZBDLoginController, builds the address and sends one PUT without
 * looking at the reply.
 */
#include "backend/FireBaseDatabaseController.h"

#include <nlohmann/json.hpp>

#include "backend/ZBDLoginController.h"
#include "engine/ComponentRegistry.h"
#include "engine/World.h"
#include "platform/Http.h"

BW_REGISTER_COMPONENT(FireBaseDatabaseController, "FireBaseDatabaseController") {
    r.Field("databaseUrl", &FireBaseDatabaseController::databaseUrl);
    r.Operation("PostToDatabase", &FireBaseDatabaseController::PostToDatabase);
}

FireBaseDatabaseController* FireBaseDatabaseController::instance() {
    return engine::World::Current().Instance<FireBaseDatabaseController>();
}

void FireBaseDatabaseController::Start() { world().RegisterInstance(*this); }
void FireBaseDatabaseController::OnDestroy() { world().ClearInstance(*this); }

std::string FireBaseDatabaseController::PathSegment(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned char so that bytes above 127 are valid for isalnum and give hex indexes
    // from 0 to 15. "a/b" becomes "a%2Fb": "/" is 0x2F, so the indexes are 2 and 15.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

void FireBaseDatabaseController::PostToDatabase() {
    const ZBDLoginController* zbd = ZBDLoginController::instance();
    auto* http = world().Service<platform::HttpClient>();
    // An empty tag would leave only ".json" after the base address, which names no player's
    // record.
    if (!zbd || !http || zbd->zbdTag.empty()) return;
    const nlohmann::ordered_json user = {{"GamerTag", zbd->zbdTag}, {"Email", zbd->zbdEmail}};
    // The parts are joined without a separator, so databaseUrl has to end in "/".
    platform::HttpRequest request = platform::HttpRequest::Put(databaseUrl + PathSegment(zbd->zbdTag) + ".json");
    request.JsonBody(user.dump());
    http->Send(std::move(request));
}
