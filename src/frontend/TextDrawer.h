#pragma once
// Draws a UI Text: lays its runs out in the rectangle (TextLayout, cached while
// nothing about it changes) and draws each piece from the glyph cache, tinted
// with its run's colour. A focused input field's label also gets its caret.
#include <map>
#include <optional>
#include <string>

#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "frontend/DrawContext.h"
#include "frontend/TextCache.h"
#include "frontend/TextLayout.h"

namespace frontend {

class TextDrawer {
public:
    TextDrawer(DrawContext& context, TextCache& cache) : context_(context), cache_(cache) {}

    // caret: the caret's place in characters, when this label shows a focused input field.
    void Draw(const engine::Text& text, const engine::RectTransform::Placement& placement,
              const RigidTransform& transform, float alpha, std::optional<int> caret, float time);
    void EndFrame();

private:
    const TextBlock& LayoutFor(const engine::Text& text, const std::vector<engine::TextRun>& runs,
                               const engine::Rect& box);
    void DrawCaret(const engine::Text& text, const TextBlock& block, const engine::RectTransform::Placement& placement,
                   const RigidTransform& transform, float alpha, int caret);

    struct CachedLayout {
        TextBlock block;
        int64_t lastUsed = 0;
    };

    DrawContext& context_;
    TextCache& cache_;
    std::map<std::string, CachedLayout> layouts_;
    int64_t frame_ = 0;
};

} // namespace frontend
