/*
 * Finds a texture by name in three steps: those already uploaded, then the painted sheet, then the
 * pictures in RuntimeImages. A painted sprite therefore hides an arrived picture of the same name.
 * The textures belong to this object, and callers only borrow them.
 */
#include "frontend/SpriteTextures.h"

#include <SDL_image.h>

#include "engine/Log.h"
#include "engine/RuntimeImages.h"

namespace frontend {

SpriteTextures::SpriteTextures(SDL_Renderer* renderer, PaintedSheet& sheet) : renderer_(renderer), sheet_(&sheet) {}

SDL_Texture* SpriteTextures::Upload(std::string_view name) const {
    const PaintedSprite* sprite = sheet_->Get(name);
    SDL_Texture* texture = nullptr;
    if (sprite) {
        // The surface borrows these pixels instead of copying them, so bytes must live until the
        // surface is freed.
        std::vector<uint8_t> bytes = sprite->image.Bytes();
        const int w = sprite->image.width(), h = sprite->image.height();
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
        if (surface) SDL_FreeSurface(surface);
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    } else {
        engine::Log::Warning("sprite " + std::string(name) + ": no texture (" + SDL_GetError() + ")");
    }
    textures_.emplace(std::string(name), texture);
    return texture;
}

// Textures belong to their renderer, so this object must be destroyed before the renderer is.
SpriteTextures::~SpriteTextures() {
    for (auto& [name, texture] : textures_)
        if (texture) SDL_DestroyTexture(texture);
    for (auto& [name, arrived] : arrived_)
        if (arrived.texture) SDL_DestroyTexture(arrived.texture);
}

SDL_Texture* SpriteTextures::Find(std::string_view name) const {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    return sheet_->Knows(name) ? Upload(name) : FindArrived(name);
}

SDL_Texture* SpriteTextures::FindArrived(std::string_view name) const {
    const auto* entry = engine::RuntimeImages::Get().Find(name);
    if (!entry) return nullptr;
    auto it = arrived_.find(name);
    // A texture is reused only while its version matches. A newer picture destroys the old
    // texture, so callers should call Find for each draw and not keep the pointer.
    if (it != arrived_.end() && it->second.version == entry->version) return it->second.texture;
    if (it != arrived_.end() && it->second.texture) SDL_DestroyTexture(it->second.texture);
    SDL_RWops* bytes = SDL_RWFromConstMem(entry->png.data(), static_cast<int>(entry->png.size()));
    // The 1 lets the loader close the stream, even when decoding fails.
    SDL_Texture* texture = bytes ? IMG_LoadTextureTyped_RW(renderer_, bytes, 1, "PNG") : nullptr;
    if (!texture) engine::Log::Warning("picture " + std::string(name) + ": cannot be decoded (" + IMG_GetError() + ")");
    else SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // A failure is stored as null with its version, so decoding is tried again only when another
    // version arrives.
    arrived_[std::string(name)] = Arrived{entry->version, texture};
    return texture;
}

} // namespace frontend
