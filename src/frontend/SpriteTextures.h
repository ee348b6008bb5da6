#pragma once
// The painted sprites as SDL textures, by sprite name, each painted and
// uploaded when it is first drawn, and the pictures that arrived while the
// game runs (decoded when first drawn).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "frontend/PaintedSheet.h"

namespace frontend {

class SpriteTextures {
public:
    SpriteTextures(SDL_Renderer* renderer, PaintedSheet& sheet);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // Null for a name that was never painted nor arrived.
    SDL_Texture* Find(std::string_view name) const;

private:
    SDL_Texture* Upload(std::string_view name) const;
    SDL_Texture* FindArrived(std::string_view name) const;

    SDL_Renderer* renderer_;
    PaintedSheet* sheet_;
    // Null for a sprite whose upload failed, so it is not tried every frame.
    mutable std::map<std::string, SDL_Texture*, std::less<>> textures_;
    struct Arrived {
        std::uint64_t version = 0;
        SDL_Texture* texture = nullptr;
    };
    mutable std::map<std::string, Arrived, std::less<>> arrived_;
};

} // namespace frontend
