#pragma once
// Pictures that arrive while the game runs (an ad's creative), kept as the
// encoded PNG they came in. Putting one also enters its name and size in the
// sprite catalog, so images can show it like any painted sprite; the front
// end decodes it when it first draws it, and again after it changes.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class RuntimeImages {
public:
    struct Entry {
        std::string png;
        int width = 0;
        int height = 0;
        std::uint64_t version = 0; // grows with every Put, so a stale texture is replaced
    };

    static RuntimeImages& Get();

    // False (and nothing stored) when the bytes are not a PNG with a sane size.
    bool Put(const std::string& name, std::string png);
    const Entry* Find(std::string_view name) const;

    // Width and height from a PNG's header; false when it is not a PNG.
    static bool ReadPngSize(std::string_view png, int& width, int& height);

private:
    std::map<std::string, Entry, std::less<>> entries_;
    std::uint64_t nextVersion_ = 1;
};

} // namespace engine
