/*
 * Text is rendered by SDL_ttf into an off-screen surface, and only its alpha is used to blend the
 * wanted colour into the image. Saving goes the other way: the image's straight-alpha bytes are
 * wrapped in a surface that SDL_image encodes. Both directions use the RGBA32 byte order, and
 * failures come back as return values.
 */
#include "frontend/PictureFile.h"

#include <memory>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#ifndef BW_FONT_FILE
#define BW_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace frontend {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The text's coverage as 8-bit alpha, one byte a pixel, rendered white so only alpha counts.
Surface RenderCoverage(const std::string& text, int pixelSize, int& ascent) {
    // SDL_ttf is started on first use; later calls find it running.
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    TTF_Font* font = TTF_OpenFont(BW_FONT_FILE, pixelSize);
    if (!font) return nullptr;
    ascent = TTF_FontAscent(font);
    Surface rendered(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    TTF_CloseFont(font);
    if (!rendered) return nullptr;
    // RGBA32 keeps alpha in a pixel's fourth byte on every platform, which StampText relies on
    // when it reads column * 4 + 3.
    return Surface(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

} // namespace

bool PictureFile::StampText(PixelImage& image, const std::string& text, int x, int baseline, int pixelSize,
                            engine::Color colour, Align align) {
    if (text.empty()) return true;
    int ascent = 0;
    Surface glyphs = RenderCoverage(text, pixelSize, ascent);
    if (!glyphs) return false;
    // For x = 100 and glyphs 41 wide, Centre starts at 80 and Right at 59.
    const int left = align == Align::Left ? x : align == Align::Centre ? x - glyphs->w / 2 : x - glyphs->w;
    const int top = baseline - ascent;
    SDL_LockSurface(glyphs.get());
    for (int row = 0; row < glyphs->h; ++row) {
        // Rows are stepped by pitch because SDL may pad them beyond width * 4 bytes.
        const auto* line =
            static_cast<const uint8_t*>(glyphs->pixels) + static_cast<std::ptrdiff_t>(row) * glyphs->pitch;
        for (int column = 0; column < glyphs->w; ++column)
            if (const uint8_t alpha = line[column * 4 + 3]; alpha > 0)
                image.Blend(left + column, top + row, colour, static_cast<float>(alpha) / 255.f);
    }
    SDL_UnlockSurface(glyphs.get());
    return true;
}

engine::Result<bool> PictureFile::SavePng(const PixelImage& image, const std::filesystem::path& file) {
    // The surface only borrows these bytes, so they are declared first and thus destroyed after
    // it.
    std::vector<uint8_t> bytes = image.Bytes();
    Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), image.width(), image.height(), 32,
                                                       image.width() * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return engine::Error{file.string() + ": " + SDL_GetError()};
    if (IMG_SavePNG(surface.get(), file.string().c_str()) != 0)
        return engine::Error{file.string() + ": " + IMG_GetError()};
    return true;
}

} // namespace frontend
