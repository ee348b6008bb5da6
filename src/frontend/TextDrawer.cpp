/*
 * Turns a label into draw calls: Draw gets a layout from LayoutFor, places each piece's texture in
 * the label's placement, then adds the caret when one is wanted. Layouts sit in a map under a
 * string of everything they depend on, so a changed label gets a new entry and its old one ages
 * out. LayoutFor stamps entries with the frame counter that EndFrame advances, so the ageing works
 * only if EndFrame runs once per frame.
 */
#include "frontend/TextDrawer.h"

#include <cmath>

namespace frontend {
using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {
// Counted in EndFrame calls: a layout last used at frame 10 is still kept at 130 and dropped at
// 131.
constexpr int64_t kKeepFrames = 120;

// Everything a layout depends on, as one key.
std::string LayoutKey(const engine::Text& text, const std::vector<engine::TextRun>& runs, const Rect& box, float ppu) {
    std::string key;
    auto add = [&key](float v) { key += std::to_string(v) + '|'; };
    for (const auto& run : runs) {
        key += run.text + '\x1f';
        // Colour moves nothing, but the cached pieces carry it and are split by it, so a
        // recoloured run needs its own layout.
        add(run.color.r);
        add(run.color.g);
        add(run.color.b);
        add(run.color.a);
        add(run.size);
        key += run.bold ? 'b' : 'n';
    }
    add(box.width);
    add(box.height);
    // Text is measured at its drawn pixel size, so widths can differ slightly between scales.
    add(ppu);
    add(static_cast<float>(text.alignment));
    add(text.lineSpacing);
    key += text.wrap ? 'w' : '-';
    if (text.bestFit) {
        key += 'f';
        add(text.minSize);
        add(text.maxSize);
        add(text.fontSize);
    }
    return key;
}

// Counts characters, not bytes: continuation bytes stay with their lead byte, so "aéb" cut at 2
// gives three bytes. A count past the end returns the whole text, and zero or less an empty
// string.
std::string FirstCharacters(const std::string& utf8, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count && i < utf8.size(); ++n) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return utf8.substr(0, i);
}
} // namespace

// The returned reference points into the map and holds until EndFrame erases that entry; adding
// other layouts does not move it.
const TextBlock& TextDrawer::LayoutFor(const engine::Text& text, const std::vector<engine::TextRun>& runs,
                                       const Rect& box) {
    const std::string key = LayoutKey(text, runs, box, cache_.pixelsPerUnit());
    auto it = layouts_.find(key);
    if (it == layouts_.end()) {
        const TextBox textBox{box.width, box.height, text.alignment, text.wrap, text.lineSpacing};
        TextLayout layout(cache_);
        CachedLayout cached;
        cached.block = text.bestFit ? layout.LayBestFit(runs, textBox, text.fontSize, text.minSize, text.maxSize)
                                    : layout.Lay(runs, textBox);
        it = layouts_.emplace(key, std::move(cached)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.block;
}

void TextDrawer::Draw(const engine::Text& text, const engine::RectTransform::Placement& placement,
                      const RigidTransform& transform, float alpha, std::optional<int> caret, float time) {
    const std::vector<engine::TextRun> runs = text.Runs();
    const Rect& local = placement.rect; // own units, relative to the pivot
    if (local.width <= 0 || local.height <= 0) return;
    const TextBlock& block = LayoutFor(text, runs, local);
    const float ppu = cache_.pixelsPerUnit();
    for (const TextPiece& piece : block.pieces) {
        const TextCache::Glyphs glyphs = cache_.Render(piece.text, piece.size, piece.bold);
        if (!glyphs.texture) continue;
        const float w = static_cast<float>(glyphs.width) / ppu, h = static_cast<float>(glyphs.height) / ppu;
        // Layout y runs down from the box top while canvas y runs up. With yMax 20, a piece 5
        // below the top and 10 high has its lower edge at 5.
        const Vec2 lowerLeft{local.x + piece.topLeft.x, local.yMax() - piece.topLeft.y - h};
        const Vec2 at = placement.origin + Vec2{lowerLeft.x * placement.scale.x, lowerLeft.y * placement.scale.y};
        const Rect dst{at.x, at.y, w * placement.scale.x, h * placement.scale.y};
        context_.DrawTexture(glyphs.texture, nullptr, {dst, transform, 0, dst.Center(), false, false},
                             piece.color.WithAlpha(piece.color.a * alpha));
    }
    // The caret blinks twice a second.
    if (caret && std::fmod(time, 1.f) < 0.5f) DrawCaret(text, block, placement, transform, alpha, *caret);
}

void TextDrawer::DrawCaret(const engine::Text& text, const TextBlock& block,
                           const engine::RectTransform::Placement& placement, const RigidTransform& transform,
                           float alpha, int caret) {
    const Rect& local = placement.rect;
    // With best fit the laid-out size differs from fontSize. A block without runs has size 0 and
    // falls back to fontSize.
    const float size = block.size > 0 ? block.size : text.fontSize;
    const float lineHeight = cache_.LineHeight(size, text.bold);
    // An empty label has no line to follow, so its caret stands at the left edge, centred
    // vertically.
    const TextLine line =
        block.lines.empty() ? TextLine{0, (local.height - lineHeight) / 2, 0, lineHeight} : block.lines.front();
    const float x = line.x + cache_.Width(FirstCharacters(text.text, caret), size, text.bold);
    const Vec2 lowerLeft{local.x + x, local.yMax() - line.top - lineHeight};
    const Vec2 at = placement.origin + Vec2{lowerLeft.x * placement.scale.x, lowerLeft.y * placement.scale.y};
    // The bar is 8% of the text size but at least 2 units: size 20 gives 2, size 50 gives 4.
    const Rect bar{at.x, at.y, std::max(2.f, size * 0.08f) * placement.scale.x, lineHeight * placement.scale.y};
    context_.FillRect(bar, transform, text.color.WithAlpha(text.color.a * alpha));
}

void TextDrawer::EndFrame() {
    ++frame_;
    std::erase_if(layouts_, [this](const auto& entry) { return frame_ - entry.second.lastUsed > kKeepFrames; });
}

} // namespace frontend
