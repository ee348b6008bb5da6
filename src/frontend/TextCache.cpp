/*
 * Turns text into textures and measures it, keeping fonts, glyph textures and widths for reuse.
 * Sizes come in as the caller's units, are rounded to whole pixels for the font, and measurements
 * are divided back by pixelsPerUnit_. Render marks what it hands out with the current frame, and
 * EndFrame, meant to run once a frame, destroys what has gone unused. Textures stay owned by the
 * cache.
 */
#include "frontend/TextCache.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace frontend {
namespace {
// Text last rendered in frame 10 survives until frame_ reaches 131, when the difference first
// exceeds 120.
constexpr int64_t kKeepFrames = 120;
constexpr int kMaxPixelSize = 400;

// The whole file, or empty when it cannot be read.
std::vector<uint8_t> ReadWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string regularFontFile, std::string boldFontFile)
    : renderer_(renderer), regularFile_(std::move(regularFontFile)), boldFile_(std::move(boldFontFile)) {
    if (TTF_Init() != 0) {
        engine::Log::Error(std::string("text: SDL_ttf failed to start (") + TTF_GetError() + "), labels stay empty");
        return;
    }
    ready_ = true;
    // Opening one size now reports a bad font file at the start. The font stays in fonts_ for
    // later use.
    if (!Font(16, false))
        engine::Log::Error("text: cannot open the font " + regularFile_ + " (" + TTF_GetError() + ")");
}

TextCache::~TextCache() {
    for (auto& [key, entry] : glyphs_) SDL_DestroyTexture(entry.glyphs.texture);
    // Fonts are closed before TTF_Quit and before the members holding their bytes are destroyed.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

// At 1.5 pixels per unit, size 16 gives 24 pixels. The result stays within 1 to kMaxPixelSize, so
// size 0 still asks for a valid font.
int TextCache::PixelSize(float size) const {
    return std::max(1, std::min(kMaxPixelSize, static_cast<int>(std::lround(size * pixelsPerUnit_))));
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) const {
    if (!ready_) return nullptr;
    // The null slot goes in first, so a size that fails to open stays null and is not tried again.
    auto [it, added] = fonts_.try_emplace({pixelSize, bold}, nullptr);
    if (added) {
        it->second = OpenFace(bold, pixelSize);
        // A missing bold face still shows the text, just not bold.
        if (!it->second && bold) it->second = OpenFace(false, pixelSize);
        if (it->second) TTF_SetFontHinting(it->second, TTF_HINTING_LIGHT);
    }
    return it->second;
}

// One size of a face, from the file's bytes read once (the font keeps pointing into them).
TTF_Font* TextCache::OpenFace(bool bold, int pixelSize) const {
    auto& bytes = bold ? boldBytes_ : regularBytes_;
    // An unreadable file is kept as an empty buffer, so the disk is read once per face. The buffer
    // must not change while a font is open on it.
    if (!bytes) bytes = ReadWhole(bold ? boldFile_ : regularFile_);
    if (bytes->empty()) {
        TTF_SetError("cannot read %s", (bold ? boldFile_ : regularFile_).c_str());
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    return source ? TTF_OpenFontRW(source, 1, pixelSize) : nullptr;
}

TextCache::Glyphs TextCache::Render(const std::string& utf8, float size, bool bold) {
    if (utf8.empty()) return {};
    const int px = PixelSize(size);
    auto it = glyphs_.find(Key{utf8, px, bold});
    if (it == glyphs_.end()) {
        Entry entry;
        if (TTF_Font* font = Font(px, bold)) {
            // The glyphs are drawn white and colour is not part of the key, so one texture can be
            // tinted to any colour when drawn.
            if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255})) {
                entry.glyphs = {SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
                SDL_FreeSurface(surface);
                if (entry.glyphs.texture) {
                    SDL_SetTextureBlendMode(entry.glyphs.texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(entry.glyphs.texture, SDL_ScaleModeLinear);
                }
            }
        }
        // A failed render is stored too, with a null texture, so it is not repeated while the text
        // stays in use.
        it = glyphs_.emplace(Key{utf8, px, bold}, entry).first;
    }
    // Hits refresh the mark as well, which keeps text on screen from expiring.
    it->second.lastUsed = frame_;
    return it->second.glyphs;
}

float TextCache::Width(std::string_view utf8, float size, bool bold) const {
    const int px = PixelSize(size);
    Key key{std::string(utf8), px, bold};
    auto it = widths_.find(key);
    if (it == widths_.end()) {
        int w = 0, h = 0;
        if (TTF_Font* font = Font(px, bold)) TTF_SizeUTF8(font, std::get<0>(key).c_str(), &w, &h);
        // Clears the whole map, so widths still in use are measured again at their next call.
        if (widths_.size() > 20000) widths_.clear(); // measuring ever-new text must not grow without end
        it = widths_.emplace(std::move(key), static_cast<float>(w)).first;
    }
    // Widths are cached in pixels: 48 pixels at 1.5 per unit return 32.
    return it->second / pixelsPerUnit_;
}

float TextCache::Ascent(float size, bool bold) const {
    TTF_Font* font = Font(PixelSize(size), bold);
    // Without a font, layout still gets a plausible figure: size 20 gives an ascent of 16, and
    // LineHeight gives 24.
    return font ? static_cast<float>(TTF_FontAscent(font)) / pixelsPerUnit_ : size * 0.8f;
}

float TextCache::LineHeight(float size, bool bold) const {
    TTF_Font* font = Font(PixelSize(size), bold);
    return font ? static_cast<float>(TTF_FontHeight(font)) / pixelsPerUnit_ : size * 1.2f;
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = glyphs_.begin(); it != glyphs_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.glyphs.texture) SDL_DestroyTexture(it->second.glyphs.texture);
            // erase returns the next entry, so the loop advances itself only when it keeps one.
            it = glyphs_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace frontend
