// What the world renderer draws and in which order: sorting layer first, then
// sorting order, then hierarchy order; nothing inactive, disabled or sprite-less.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/LineRenderer.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "frontend/WorldRenderer.h"

using engine::GameObject;
using engine::SpriteRenderer;
using frontend::WorldRenderer;

namespace {

// Fills a small world with sprites and lines and compares what the renderer collects with the
// expected names. Every test gets a fresh world from the fixture: Sprite() adds to it, and Drawn()
// turns the collected items into names, so a failure prints as a readable list. The mask test goes
// further and looks at the mask each item carries and at the mask's rectangle on the canvas.
class DrawOrderTest : public ::testing::Test {
protected:
    // Layers in the fixture: Background, Default, Blocks, Effects.
    SpriteRenderer& Sprite(const std::string& name, const std::string& layer, int order, GameObject* parent = nullptr) {
        auto& s = world.CreateGameObject(name, parent).AddComponent<SpriteRenderer>();
        // An object without a sprite name is left out of the drawing, so the helper sets one; the
        // noSprite case clears it again.
        s.sprite = "white";
        s.sortingLayerName = layer;
        s.sortingOrder = order;
        return s;
    }
    std::vector<std::string> Drawn() {
        std::vector<std::string> names;
        // An item stands for a sprite or a line; when its sprite is null, the line is the one to
        // ask for the name.
        for (const auto& item : WorldRenderer::CollectInDrawOrder(world))
            names.push_back(item.sprite ? item.sprite->gameObject().name : item.line->gameObject().name);
        return names;
    }

    engine::World world{engine::WorldOptions{BW_TEST_CONTENT_DIR}};
};

TEST_F(DrawOrderTest, LayerThenOrderThenHierarchy) {
    // Created out of drawing order, so creation order alone cannot give the expected list. The
    // layer outweighs the number: spark (-5) comes last and sky (100) first.
    Sprite("spark", "Effects", -5);
    Sprite("blockHigh", "Blocks", 3);
    GameObject& board = world.CreateGameObject("board");
    Sprite("first", "Blocks", 0, &board);
    Sprite("second", "Blocks", 0, &board);
    Sprite("sky", "Background", 100);
    Sprite("unknownLayer", "NoSuchLayer", 0); // drawn with Default
    auto& line = world.CreateGameObject("trail").AddComponent<engine::LineRenderer>();
    // Two points, because a line with a single one is not drawn.
    line.positions = {{0, 0, 0}, {1, 1, 0}};
    line.sortingLayerName = "Blocks";
    line.sortingOrder = 1;

    EXPECT_EQ(Drawn(),
              (std::vector<std::string>{"sky", "unknownLayer", "first", "second", "trail", "blockHigh", "spark"}));
}

TEST_F(DrawOrderTest, SkipsWhatCannotBeSeen) {
    Sprite("shown", "Default", 0);
    Sprite("disabled", "Default", 0).SetEnabled(false);
    GameObject& hidden = world.CreateGameObject("hiddenParent");
    Sprite("underHidden", "Default", 0, &hidden);
    // The child stays enabled itself; only its parent is switched off, which must hide it too.
    hidden.SetActive(false);
    Sprite("noSprite", "Default", 0).sprite.clear();
    world.CreateGameObject("oneLinePoint").AddComponent<engine::LineRenderer>().positions = {{0, 0, 0}};

    EXPECT_EQ(Drawn(), (std::vector<std::string>{"shown"}));
}

// The board's mask: a sprite marked to show inside it is clipped to its area
// (on the canvas, through the camera); a sprite not marked is not.
TEST_F(DrawOrderTest, AMarkedSpriteIsClippedToTheMasksArea) {
    auto& cameraObject = world.CreateGameObject("camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 6.4f;
    GameObject& board = world.CreateGameObject("board");
    auto& mask = board.AddComponent<engine::SpriteMask>();
    mask.ShowBelow(2.0f);
    Sprite("block", "Default", 0).visibleInsideMask = true;
    Sprite("effect", "Default", 0);

    const auto items = WorldRenderer::CollectInDrawOrder(world);
    ASSERT_EQ(items.size(), 2u);
    // Both sprites share layer and order, so the one created first, block, is items[0].
    EXPECT_EQ(items[0].mask, &mask);
    EXPECT_EQ(items[1].mask, nullptr);

    const engine::Rect onCanvas = WorldRenderer::MaskRectOnCanvas(mask, camera);
    // The two points lie 0.05 above and below the mask's edge at y = 2, which pins the edge down
    // closely.
    const engine::Vec2 above = camera.WorldToScreenPoint({0, 2.05f, 0});
    const engine::Vec2 below = camera.WorldToScreenPoint({0, 1.95f, 0});
    EXPECT_FALSE(onCanvas.Contains(above)) << "above the board's top edge is hidden";
    EXPECT_TRUE(onCanvas.Contains(below));
}

} // namespace
