// Level files: any bytes as a level document, read as the game reads one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ContentStore.h"
#include "leveldata/Level.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::ContentStore content(BW_CONTENT_DIR);
    const auto doc = engine::Json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    auto level = Zephrane::Scripts::LevelHandle::Level::FromJson(doc, "Levels/Level_fuzz", content);
    if (level.ok()) {
        const auto& read = level.value();
        // Every cell the level names can be looked at.
        for (int y = 0; y < read.size.y; ++y)
            for (int x = 0; x < read.size.x; ++x) (void)read.BlockAt(x, y);
    }
    return 0;
}
