/*
 * Flattens a level's targets into display entries. Each target's pictures are walked in order,
 * gathering icons until a selected uiSprite picture completes an entry; the walk then starts a new
 * one.
 */
#include "leveldata/TargetSprite.h"

namespace Zephrane::Scripts::LevelHandle {

namespace {
// Counts pair with pictures by index, and a missing count reads as 0. A kind counted from the
// field selects every picture, whatever its counts.
bool Selected(const Target& t, std::size_t i) {
    const int32_t count = i < t.count.values.size() ? t.count.values[i] : 0;
    return count != 0 || t.target.countFromField;
}

void AddExtraPictures(const Target& t, TargetSprite& s) {
    for (const auto& sprite : t.target.targetSprites)
        if (!sprite.uiSprite) s.sprites.push_back(sprite.icon);
}
} // namespace

std::vector<TargetSprite> TargetSprite::Expand(const std::vector<Target>& targets) {
    std::vector<TargetSprite> out;
    for (const auto& t : targets) {
        TargetSprite s;
        const auto& pictures = t.target.targetSprites;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (!Selected(t, i)) continue;
            s.sprites.push_back(pictures[i].icon);
            if (!pictures[i].uiSprite) continue;
            s.count = i < t.count.values.size() ? t.count.values[i] : 0;
            s.countFromField = t.target.countFromField;
            // With A marked uiSprite at count 5 and B unmarked at count 0, B is not selected
            // itself but joins here, giving one entry with icons A, B and count 5.
            AddExtraPictures(t, s);
            s.prefab = t.target.prefab;
            out.push_back(std::move(s));
            // The moved-from entry must be reset, or the next one could inherit its count and
            // prefab.
            s = TargetSprite{};
        }
        // A walk that never met a display picture shows nothing.
    }
    return out;
}

} // namespace Zephrane::Scripts::LevelHandle
