/*
 * Stores encoded pictures by name after reading their size from the PNG header. Put checks the
 * header, replaces the entry under a new version and then registers the size with the sprite
 * catalog; Find hands out the stored entry.
 */
#include "engine/RuntimeImages.h"

#include "engine/SpriteCatalog.h"

namespace engine {
namespace {

std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    // The cast stops bytes from 0x80 up being sign-extended. Bytes 0, 0, 1, 44 give 300.
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

RuntimeImages& RuntimeImages::Get() {
    static RuntimeImages images;
    return images;
}

bool RuntimeImages::ReadPngSize(std::string_view png, int& width, int& height) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // Width sits at bytes 16 to 19 and height at 20 to 23, hence the minimum of 24.
    if (png.size() < 24 || png.substr(0, 8) != kSignature || png.substr(12, 4) != "IHDR") return false;
    const std::uint32_t w = BigEndian(png, 16), h = BigEndian(png, 20);
    if (w == 0 || h == 0 || w > 4096 || h > 4096) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool RuntimeImages::Put(const std::string& name, std::string png) {
    int width = 0, height = 0;
    if (!ReadPngSize(png, width, height)) return false;
    entries_[name] = Entry{std::move(png), width, height, nextVersion_++};
    SpriteInfo info;
    info.width = width;
    info.height = height;
    SpriteCatalog::Get().Add(name, info);
    return true;
}

const RuntimeImages::Entry* RuntimeImages::Find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

} // namespace engine
