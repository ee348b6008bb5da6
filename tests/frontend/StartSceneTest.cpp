// The start scene as a player meets it: its Play button is bound in content to
// the demo, and one press runs the whole show (countdown, wave, chime) once,
// leaving every block back where it rests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/StartSceneDemo.h"
#include "engine/Harness.h"
#include "engine/SpriteCatalog.h"
#include "engine/Text.h"
#include "frontend/Painter.h"
#include "platform/fake/FakeAudio.h"

using engine::Harness;

namespace {

// Loads the first scene in the world's list with a fake audio service, presses Play through the
// harness and checks the show by what a player would see and hear. SetUp registers the painted
// sprites and the audio service before the load, finds the demo in the loaded world and runs one
// frame before a test starts. The tests then move time forward and compare the status text, the
// block positions and the recorded clips.
class StartSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        frontend::Painter::Register(frontend::Painter::PaintAll(), engine::SpriteCatalog::Get());
        harness.world().ProvideService<platform::Audio>(audio);
        ASSERT_TRUE(harness.LoadScene(harness.world().SceneNameAt(0))) << "the start scene does not load";
        demo = harness.world().FindObjectOfType<app::StartSceneDemo>();
        ASSERT_NE(demo, nullptr);
        harness.Frame();
    }
    std::string Status() { return harness.world().Find("Canvas/Panel/Status")->GetComponent<engine::Text>()->text; }
    std::vector<engine::Vec3> BlockPositions() {
        std::vector<engine::Vec3> out;
        for (const auto& block : demo->blocks) out.push_back(block->transform().localPosition);
        return out;
    }

    Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<platform::FakeAudio> audio = std::make_shared<platform::FakeAudio>();
    // Points into the harness's world and owns nothing, so it is usable only while that scene
    // stays loaded.
    app::StartSceneDemo* demo = nullptr;
};

TEST_F(StartSceneTest, PressingPlayRunsTheShowOnceAndPutsEverythingBack) {
    ASSERT_EQ(demo->blocks.size(), 6u);
    const auto resting = BlockPositions();
    const std::string before = Status();

    ASSERT_TRUE(harness.TapObject("Canvas/Panel/Play"));
    EXPECT_TRUE(demo->playing());
    EXPECT_EQ(Status(), "3\u2026");
    demo->Play(); // a second start during the show changes nothing (the consent now covers the button)
    // At this moment the countdown must be over and the wave still running, so a new pace for
    // either has to keep both true 1.6 seconds after the press.
    harness.RunFor(1.6f);
    EXPECT_EQ(Status(), "Go!");
    bool someBlockUp = false;
    const auto moving = BlockPositions();
    // One block above its rest height by more than 0.05 is enough, because the blocks need not all
    // be up together.
    for (std::size_t i = 0; i < moving.size(); ++i) someBlockUp = someBlockUp || moving[i].y > resting[i].y + 0.05f;
    EXPECT_TRUE(someBlockUp) << "the wave should be lifting blocks";

    // The limit makes a show that never ends fail here instead of hanging the test.
    ASSERT_TRUE(harness.RunUntil([&] { return !demo->playing(); }, 5));
    // Unlike the blocks and the title's scale, the status text does not return to what it was.
    EXPECT_NE(Status(), before);
    const auto after = BlockPositions();
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i].y, resting[i].y, 1e-4f) << "block " << i;
    EXPECT_FLOAT_EQ(harness.world().Find("Canvas/Title")->transform().localScale.x, 1.f);
}

TEST_F(StartSceneTest, TheShowIsHeardOnceThrough) {
    ASSERT_TRUE(harness.TapObject("Canvas/Panel/Play"));
    ASSERT_TRUE(harness.RunUntil([&] { return !demo->playing(); }, 5));
    const auto& played = audio->PlayedClips();
    auto count = [&](const char* clip) {
        return std::count_if(played.begin(), played.end(), [&](const auto& p) { return p.clip == clip; });
    };
    EXPECT_EQ(count("click"), 1);
    // One pop for each of the six blocks.
    EXPECT_EQ(count("pop"), 6);
    EXPECT_EQ(count("chime"), 1);
}

} // namespace
