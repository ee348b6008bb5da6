#pragma once
// Every sprite of the game, painted when it is first asked for. At start the
// sheet only measures the sprites (their sizes, pivots and borders: all the
// engine needs, drawn or headless, and nearly free to learn); a sprite's
// pixels are painted the first time it is drawn, together with the family its
// recipe paints. Sprites kept from an earlier start (PaintedSheetCache) are
// used as they are, so a start in a window paints only what it has not seen.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SpriteCatalog.h"
#include "frontend/Painter.h"

namespace frontend {

class PaintedSheet {
public:
    // Measures every recipe's sprites; paints nothing.
    PaintedSheet();

    void Register(engine::SpriteCatalog& catalog) const;
    bool Knows(std::string_view name) const { return byName_.find(name) != byName_.end(); }
    // The sprite, painted now if it was not yet; null for a name no recipe paints.
    const PaintedSprite* Get(std::string_view name);

    // Sprites painted before: each one of the same name and size is used instead of painting it again.
    void Keep(std::vector<PaintedSprite> sprites);
    // Every sprite painted so far, kept or new, in the recipes' order.
    std::vector<PaintedSprite> Painted() const;
    // Whether this run painted a sprite it had not been given by Keep.
    bool paintedNew() const { return paintedNew_; }
    std::size_t paintedRecipes() const { return paintedRecipes_; }

private:
    struct Entry {
        std::string name;
        engine::SpriteInfo info;
        std::size_t recipe = 0;
        std::optional<PaintedSprite> painted;
    };

    void Paint(std::size_t recipe);

    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> byName_;
    bool paintedNew_ = false;
    std::size_t paintedRecipes_ = 0;
};

} // namespace frontend
