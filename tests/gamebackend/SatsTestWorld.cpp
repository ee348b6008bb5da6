/*
 * Builds the world the sat tests share and reads back what the player and the backend would see.
 * The constructor registers the fakes, then Create instantiates the template and runs its first
 * frames. Backend replies are handed over before a frame, so a test must run Frames between a
 * request and its result.
 */
#include "SatsTestWorld.h"

#include <gtest/gtest.h>

#include "engine/Text.h"

SatsTestWorld::SatsTestWorld() : harness(engine::WorldOptions{BW_CONTENT_DIR}) {
    auto& world = harness.world();
    world.ProvideService<platform::GameBackend>(backend);
    world.ProvideService<platform::Preferences>(prefs);
    world.ProvideService<platform::ProtectedStorage>(secrets);
    world.ProvideService<platform::SecureRandom>(std::make_shared<platform::FakeSecureRandom>(7));
    world.ProvideService<platform::SystemServices>(system);
    world.ProvideService<platform::RedirectListener>(redirects);
    // Captures its own shared pointer and not the test world, so the backend lives as long as the
    // hook does.
    harness.beforeFrame = [backend = backend] { backend->Deliver(); };
}

void SatsTestWorld::Create(const char* templatePath) {
    auto made = harness.world().Instantiate(templatePath);
    // A failed assertion leaves only this function; the test itself carries on, and Below copes
    // with a null root.
    ASSERT_TRUE(made) << made.error();
    root = made.value();
    Frames(3);
}

// Paths below the sat object, shown or not.
static engine::GameObject* Below(engine::GameObject* root, const std::string& path) {
    engine::Transform* found = root ? root->transform().Find(path) : nullptr;
    return found ? &found->gameObject() : nullptr;
}

std::string SatsTestWorld::TextAt(const std::string& path) const {
    const engine::GameObject* object = Below(root, path);
    const engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "(no text at " + path + ")";
}

bool SatsTestWorld::Active(const std::string& path) const {
    const engine::GameObject* object = Below(root, path);
    // A path that doesn't exist also reads as inactive.
    return object && object->activeInHierarchy();
}

std::vector<std::string> SatsTestWorld::CloudNames() const {
    std::vector<std::string> names;
    for (const auto& call : backend->cloudCalls) names.push_back(call.functionName);
    return names;
}

int SatsTestWorld::CountCalls(const std::string& name) const {
    int count = 0;
    for (const auto& call : backend->cloudCalls) count += call.functionName == name;
    return count;
}
