/*
 * Runs the start scene's show. Start notes where each block rests, and Play starts the title and
 * pinwheel tweens together with a routine that counts down and then hops the blocks one by one.
 * The playing_ flag is set by Play and cleared by the routine's end, so shows never overlap.
 * Missing objects or audio are skipped.
 */
#include "app/StartSceneDemo.h"

#include "engine/ComponentRegistry.h"
#include "engine/ParticleSystem.h"
#include "engine/Text.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "platform/Audio.h"

namespace app {
using engine::Ease;
using engine::LoopType;
using engine::TweenManager;

void StartSceneDemo::Start() {
    for (const auto& block : blocks) {
        engine::GameObject* b = block.get();
        // An empty reference still gets an entry, so index i means the same block in both lists.
        restingPositions_.push_back(b ? b->transform().localPosition : engine::Vec3{});
    }
}

void StartSceneDemo::Play() {
    if (playing_) return;
    playing_ = true;
    Sound("click");
    PulseTitle();
    SpinPinwheel();
    StartCoroutine(CountdownAndWave());
}

// With the default steps the countdown takes 3 × 0.5 = 1.5 s, and ten blocks would add 10 × 0.09 =
// 0.9 s before the last pause of 0.4 s.
engine::Routine StartSceneDemo::CountdownAndWave() {
    for (int n = 3; n >= 1; --n) {
        SetStatus(std::to_string(n) + "\u2026");
        co_await engine::WaitForSeconds(countdownStep);
    }
    SetStatus("Go!");
    Sound("whoosh", 0.6f);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Hop(i);
        co_await engine::WaitForSeconds(waveStep);
    }
    co_await engine::WaitForSeconds(0.4f);
    Sound("chime");
    SetStatus("Press Play again");
    playing_ = false;
}

void StartSceneDemo::PulseTitle() {
    if (engine::GameObject* t = title.get())
        TweenManager::Of(world())
            .Scale(t->transform(), 1.12f, 0.16f)
            .SetEase(Ease::OutQuad)
            .SetLoops(4, LoopType::Yoyo);
}

void StartSceneDemo::SpinPinwheel() {
    if (engine::GameObject* p = pinwheel.get()) {
        engine::Transform& t = p->transform();
        // 720 degrees is two full turns, so the pinwheel stops at the angle it started from.
        TweenManager::Of(world()).Rotate(t, t.localRotation - 720.f, 1.6f).SetEase(Ease::OutCubic);
    }
}

void StartSceneDemo::Hop(std::size_t index) {
    engine::GameObject* block = blocks[index].get();
    if (!block || index >= restingPositions_.size()) return;
    const engine::Vec3 rest = restingPositions_[index];
    // Putting the block back at rest first keeps the hop's start and end fixed, so repeated hops
    // can't make it drift.
    block->transform().localPosition = rest;
    TweenManager::Of(world())
        .MoveLocal(block->transform(), rest + engine::Vec3{0, hopHeight, 0}, 0.16f)
        .SetEase(Ease::OutQuad)
        .SetLoops(2, LoopType::Yoyo);
    if (auto* sparks = block->GetComponentInChildren<engine::ParticleSystem>()) sparks->Play();
    Sound("pop", 0.8f);
}

void StartSceneDemo::SetStatus(const std::string& line) {
    if (engine::Text* s = status.get()) s->text = line;
}

void StartSceneDemo::Sound(const char* clip, float volume) {
    if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot(clip, volume);
}

BW_REGISTER_COMPONENT(StartSceneDemo, "StartSceneDemo") {
    r.Field("blocks", &StartSceneDemo::blocks);
    r.Field("title", &StartSceneDemo::title);
    r.Field("status", &StartSceneDemo::status);
    r.Field("pinwheel", &StartSceneDemo::pinwheel);
    r.Field("hopHeight", &StartSceneDemo::hopHeight);
    r.Field("waveStep", &StartSceneDemo::waveStep);
    r.Field("countdownStep", &StartSceneDemo::countdownStep);
    r.Operation("Play", &StartSceneDemo::Play);
}

} // namespace app
