#pragma once
// The painted sprites as SDL textures, by sprite name.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "frontend/Painter.h"

namespace frontend {

class SpriteTextures {
public:
    SpriteTextures(SDL_Renderer* renderer, const std::vector<PaintedSprite>& sprites);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // Null for a name that was never painted.
    SDL_Texture* Find(std::string_view name) const;

private:
    std::map<std::string, SDL_Texture*, std::less<>> textures_;
};

} // namespace frontend
