#pragma once
// Text through SDL_ttf with the DejaVu fonts. Every distinct piece of text is
// rendered once per pixel size and style and kept as a texture while it is in
// use, so an unchanged label costs no font rendering per frame. It also measures
// text for TextLayout, at the pixel size it will be drawn at.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "frontend/TextMetrics.h"

namespace frontend {

class TextCache final : public TextMetrics {
public:
    struct Glyphs {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0; // pixels
    };

    TextCache(SDL_Renderer* renderer, std::string regularFontFile, std::string boldFontFile);
    ~TextCache() override;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool ready() const { return ready_; }
    // Drawable pixels per canvas unit: text is rendered at its final pixel size.
    void SetPixelsPerUnit(float scale) { pixelsPerUnit_ = scale; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    int PixelSize(float size) const;

    // White text (tinted when drawn); an empty texture for empty text or a font error.
    Glyphs Render(const std::string& utf8, float size, bool bold);

    float Width(std::string_view utf8, float size, bool bold) const override;
    float Ascent(float size, bool bold) const override;
    float LineHeight(float size, bool bold) const override;

    // Drops what was not used for a while (a countdown's old numbers).
    void EndFrame();
    std::size_t cachedTextures() const { return glyphs_.size(); }

private:
    using Key = std::tuple<std::string, int, bool>;
    struct Entry {
        Glyphs glyphs;
        int64_t lastUsed = 0;
    };

    TTF_Font* Font(int pixelSize, bool bold) const;
    TTF_Font* OpenFace(bool bold, int pixelSize) const;

    SDL_Renderer* renderer_;
    std::string regularFile_, boldFile_;
    // Each font file is read once, the first time a size of it is wanted; every size opens from these bytes.
    mutable std::optional<std::vector<uint8_t>> regularBytes_, boldBytes_;
    bool ready_ = false;
    float pixelsPerUnit_ = 1;
    int64_t frame_ = 0;
    mutable std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    mutable std::map<Key, float> widths_; // pixels
    std::map<Key, Entry> glyphs_;
};

} // namespace frontend
