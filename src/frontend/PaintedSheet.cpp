/*
 * Keeps an entry for each sprite and fills in its pixels on demand. The constructor runs the
 * recipes in sizes-only mode to learn names and infos; Get looks a name up and, when its entry is
 * empty, Paint runs that entry's recipe again in full. Keep can fill entries beforehand, and
 * Painted hands out the filled ones for saving.
 */
#include "frontend/PaintedSheet.h"

namespace frontend {

PaintedSheet::PaintedSheet() {
    const PixelImage::SizesOnly sizesOnly;
    const auto& recipes = Painter::Recipes();
    for (std::size_t recipe = 0; recipe < recipes.size(); ++recipe)
        for (auto& sprite : recipes[recipe]()) {
            // A later recipe of the same name wins, as it did when all were painted at once.
            byName_[sprite.name] = entries_.size();
            // The line above must come first, because this one moves the name away.
            entries_.push_back(Entry{std::move(sprite.name), sprite.info, recipe, std::nullopt});
        }
}

void PaintedSheet::Register(engine::SpriteCatalog& catalog) const {
    for (const Entry& entry : entries_) catalog.Add(entry.name, entry.info);
}

const PaintedSprite* PaintedSheet::Get(std::string_view name) {
    const auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    Entry& entry = entries_[it->second];
    if (!entry.painted) Paint(entry.recipe);
    return entry.painted ? &*entry.painted : nullptr;
}

// Paints the whole family of the recipe; each sprite lands on its own entry.
void PaintedSheet::Paint(std::size_t recipe) {
    auto sprites = Painter::Recipes()[recipe]();
    // Results are matched by position, not by name, so a recipe must return the same sprites in
    // the same order on each run. Entries filled by Keep are overwritten too when a sibling had to
    // be painted.
    for (std::size_t i = 0, at = 0; i < entries_.size() && at < sprites.size(); ++i) {
        if (entries_[i].recipe != recipe) continue;
        entries_[i].painted = std::move(sprites[at++]);
    }
    paintedNew_ = true;
    ++paintedRecipes_;
}

void PaintedSheet::Keep(std::vector<PaintedSprite> sprites) {
    for (auto& sprite : sprites) {
        const auto it = byName_.find(sprite.name);
        if (it == byName_.end()) continue;
        Entry& entry = entries_[it->second];
        const bool sameSize = sprite.image.width() == entry.info.width && sprite.image.height() == entry.info.height;
        if (sameSize && sprite.image.hasPixels()) entry.painted = std::move(sprite);
    }
}

std::vector<PaintedSprite> PaintedSheet::Painted() const {
    std::vector<PaintedSprite> painted;
    for (const Entry& entry : entries_)
        if (entry.painted) painted.push_back(*entry.painted);
    return painted;
}

} // namespace frontend
