#pragma once
// Paints every picture of the game in code: the six blocks (each colour with
// its own white symbol, so colour-blind players can tell them apart), the bonus
// pieces, the UI panels and buttons, stars, coins, hearts and the plain shapes
// effects are made of. The painting is SDL-free: it produces RGBA images;
// SpriteTextures uploads them when they are first drawn (see PaintedSheet).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/SpriteCatalog.h"
#include "frontend/PixelImage.h"

namespace frontend {

struct PaintedSprite {
    std::string name;
    PixelImage image;
    engine::SpriteInfo info;
};

class Painter {
public:
    static constexpr int kBlockColours = 6;
    // Raise whenever any sprite is painted differently: painted sheets kept
    // from an earlier version are then painted anew.
    static constexpr uint32_t kVersion = 1;

    // Paints one sprite, or a family of sprites painted together.
    using Recipe = std::function<std::vector<PaintedSprite>()>;
    // Every recipe of the game, in a fixed order.
    static const std::vector<Recipe>& Recipes();
    // Every sprite of the game, in a fixed order: each recipe's in turn.
    static std::vector<PaintedSprite> PaintAll();
    // Enters the sprites' sizes, pivots and borders in the catalog, so the
    // engine knows them even when nothing is drawn (headless runs, tests).
    static void Register(const std::vector<PaintedSprite>& sprites, engine::SpriteCatalog& catalog);

    // The main colour of block_<index>: red, green, blue, yellow, purple, orange.
    static engine::Color BlockColour(int index);
    static std::string BlockSpriteName(int index) { return "block_" + std::to_string(index); }

    static PaintedSprite PaintBlock(int index);
    static PaintedSprite PaintRocket();
    static PaintedSprite PaintBomb();
    static PaintedSprite PaintPinwheel();
    static PaintedSprite PaintPanel();
    static PaintedSprite PaintButton();
    static PaintedSprite PaintStar();
    static PaintedSprite PaintCoin();
    static PaintedSprite PaintHeart();
    static PaintedSprite PaintCell();
    static PaintedSprite PaintWhite();
    static PaintedSprite PaintParticle();
    // The level screen's targets and score bar: the done mark, an unlit star, the bar's groove and its fill.
    static PaintedSprite PaintCheck();
    static PaintedSprite PaintStarSlot();
    static PaintedSprite PaintBarTrack();
    static PaintedSprite PaintBarFill();
};

} // namespace frontend
