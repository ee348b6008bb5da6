#include "frontend/SpriteTextures.h"

#include "engine/Log.h"

namespace frontend {

SpriteTextures::SpriteTextures(SDL_Renderer* renderer, const std::vector<PaintedSprite>& sprites) {
    for (const auto& sprite : sprites) {
        std::vector<uint8_t> bytes = sprite.image.Bytes();
        const int w = sprite.image.width(), h = sprite.image.height();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
        if (surface) SDL_FreeSurface(surface);
        if (!texture) {
            engine::Log::Warning("sprite " + sprite.name + ": no texture (" + SDL_GetError() + ")");
            continue;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        textures_[sprite.name] = texture;
    }
}

SpriteTextures::~SpriteTextures() {
    for (auto& [name, texture] : textures_) SDL_DestroyTexture(texture);
}

SDL_Texture* SpriteTextures::Find(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

} // namespace frontend
