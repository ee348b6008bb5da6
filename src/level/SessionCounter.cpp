/*
 * Awake registers the component with the world, and Start raises the stored count only if that
 * registration succeeded.
 */
#include "level/SessionCounter.h"

#include "engine/ComponentRegistry.h"
#include "engine/World.h"
#include "platform/Preferences.h"

BW_REGISTER_COMPONENT(SessionCounter, "SessionCounter") {}

void SessionCounter::Awake() { counts_ = world().RegisterInstance(*this); }

void SessionCounter::Start() {
    if (!counts_) return;
    auto* prefs = world().Service<platform::Preferences>();
    if (!prefs) return;
    // A missing entry reads as 0, so the first start stores 1.
    prefs->SetInt(kKey, prefs->GetInt(kKey, 0) + 1);
    prefs->Save();
}
