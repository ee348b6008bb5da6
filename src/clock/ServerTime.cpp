/*
 * Keeps a running date-time: a fetch sets serverTime, and each Update then adds the frame's game
 * time. Fetch waits for the reply, hands it to TakeScriptTime and, if a time came out of it, sets
 * dateReceived and fires OnDateReceived. Until then serverTime counts up from the minimum value,
 * so readers need to look at dateReceived first.
 */
#include "clock/ServerTime.h"

#include "clock/HttpFetch.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Zephrane::Scripts {

engine::WorldEvent<> ServerTime::OnDateReceived;

BW_REGISTER_COMPONENT(ServerTime, "ServerTime") {
    r.Field("timeScriptAddress", &ServerTime::timeScriptAddress);
    r.Field("TestDate", &ServerTime::TestDate);
    r.Operation("GetServerTime", &ServerTime::GetServerTime);
}

ServerTime* ServerTime::THIS() { return engine::World::Current().Instance<ServerTime>(); }

// The reference is to a function-local static, so assigning through it switches the flag for every
// caller; it starts false.
bool& ServerTime::AuthoringEnvironment() {
    static bool authoring = false;
    return authoring;
}

void ServerTime::Awake() {
    if (!world().RegisterInstance(*this)) {
        // Only the first clock is read; a second one must not fetch or tick.
        discarded_ = true;
        world().Destroy(gameObject());
        return;
    }
    GetServerTime();
}

void ServerTime::OnEnable() {
    if (!discarded_) GetServerTime();
}

void ServerTime::Update() {
    if (!discarded_) serverTime = serverTime.AddSeconds(world().time().deltaTime);
}

void ServerTime::OnDestroy() { world().ClearInstance(*this); }

void ServerTime::GetServerTime() { StartCoroutine(Fetch()); }

engine::Routine ServerTime::Fetch() {
    auto fetch = HttpFetch::Get(world(), timeScriptAddress);
    co_await engine::WaitUntil([pending = fetch.get()] { return pending->done; });
    // An unreadable reply or TestDate ends the routine here, so dateReceived stays as it was and
    // listeners hear nothing.
    if (!TakeScriptTime(*fetch)) co_return;
    co_await engine::NextFrame();
    dateReceived = true;
    OnDateReceived.Invoke();
}

} // namespace Zephrane::Scripts

namespace Zephrane::Scripts {

bool ServerTime::TakeScriptTime(const HttpFetch& fetch) {
    const int localOffset = world().clock().LocalUtcOffsetSeconds();
    // A failed request reads as an empty answer: the device clock stands in.
    if (!fetch.ok || fetch.body.empty()) {
        serverTime = DateTime::LocalNow(world().clock());
    } else {
        auto parsed = DateTime::ParseAny(fetch.body, localOffset);
        if (!parsed) {
            engine::Log::Error("server time reply is unreadable: " + parsed.error());
            return false;
        }
        serverTime = parsed.value();
    }
    // TestDate replaces whatever was taken above, the device clock included, but only when it is
    // set and the authoring flag is on.
    if (TestDate.empty() || !AuthoringEnvironment()) return true;
    auto test = DateTime::ParseAny(TestDate, localOffset);
    if (!test) {
        engine::Log::Error("TestDate is unreadable: " + test.error());
        return false;
    }
    serverTime = test.value();
    return true;
}

} // namespace Zephrane::Scripts
