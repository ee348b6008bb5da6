#pragma once
// The house ad's picture, painted on request and sent as a PNG: the game's six
// block colours as rounded tiles on a dusk gradient, sized for the ad kind.
#include <cstdint>
#include <string>
#include <vector>

class HouseCreative {
public:
    static std::string Png(int width, int height);

    // RGBA rows, top first, encoded as an 8-bit truecolour-with-alpha PNG
    // (stored deflate blocks: the pictures are small and painted once).
    static std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
};
