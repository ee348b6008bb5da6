/*
 * Paints the picture pixel by pixel and writes it as a PNG without a compression library. Png
 * fills an RGBA buffer from PixelAt and hands it to EncodePng, which puts a filter byte before
 * each row, wraps the rows in stored zlib blocks and frames everything in checksummed chunks. The
 * result depends on the width and height alone, so a picture can be painted once and reused.
 */
#include "ads/HouseCreative.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Rgb {
    float r, g, b;
};

constexpr std::array<Rgb, 6> kBlocks{{{0.91f, 0.27f, 0.27f},
                                      {0.30f, 0.76f, 0.33f},
                                      {0.20f, 0.52f, 0.96f},
                                      {1.00f, 0.80f, 0.16f},
                                      {0.62f, 0.36f, 0.90f},
                                      {1.00f, 0.54f, 0.16f}}};
constexpr Rgb kTop{0.16f, 0.12f, 0.32f};
constexpr Rgb kBottom{0.42f, 0.20f, 0.46f};

// The CRC-32 that PNG requires, taken a byte at a time from a table built on the first call;
// initialising a local static is thread-safe.
std::uint32_t Crc32(const std::string& bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG and zlib store the high byte first: 720 becomes 00 00 02 D0.
void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts the data alone, but the checksum covers the type and the data. The type must
// have at least four characters, as exactly four are read.
void Chunk(std::string& png, const char* type, const std::string& data) {
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    png += typed;
    PutBigEndian(png, Crc32(typed));
}

std::string StoredZlib(const std::string& raw) {
    std::string out("\x78\x01", 2);
    // Adler-32 of the uncompressed bytes, which closes a zlib stream. Taking the remainder at each
    // step keeps both sums below 65521, so b fits the upper 16 bits of the result.
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block has a 16-bit length, hence the step of 65535. A 720x1280 picture is 1280 *
    // 2881 = 3687680 bytes and takes 57 blocks. The at == 0 test gives empty input its one final
    // block.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        out.push_back(at + length >= raw.size() ? 1 : 0);
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        // The length is repeated with its bits inverted, as the format demands: 17720 is written
        // 38 45, then C7 BA.
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(raw, at, length);
        if (raw.empty()) break;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

// Distance outside a rounded square of half-size h and corner radius r (negative inside).
float RoundedBox(float x, float y, float h, float r) {
    const float qx = std::fabs(x) - h + r, qy = std::fabs(y) - h + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Full-screen pictures get a staggered grid of tiles; the short strips of the
// banner and the medium rectangle one centred row, so no tile is cut.
Rgb PixelAt(int x, int y, int width, int height) {
    const float t = static_cast<float>(y) / static_cast<float>(std::max(1, height - 1));
    Rgb colour{kTop.r + (kBottom.r - kTop.r) * t, kTop.g + (kBottom.g - kTop.g) * t, kTop.b + (kBottom.b - kTop.b) * t};
    // A banner 50 high gets cells of 40 starting at row 5; a 720x1280 picture gets cells of 120
    // starting at the top.
    const bool strip = height < 300;
    const float cell = strip ? height * 0.8f : static_cast<float>(std::min(width, height)) / 6.0f;
    const float top = strip ? (height - cell) / 2 : 0;
    const int column = static_cast<int>(x / cell), row = strip ? 0 : static_cast<int>(y / cell);
    if (strip && (y < top || y >= top + cell)) return colour;
    const float cx = (column + 0.5f) * cell, cy = top + (row + 0.5f) * cell;
    const float d = RoundedBox(x - cx, y - cy, cell * 0.38f, cell * 0.1f);
    // On full-screen pictures every third diagonal of cells gets no block. Those cells fall
    // through to the next branch, where d < 3 also holds inside the tile, so they appear as solid
    // dark tiles.
    if (d < 0 && (strip || (column + row) % 3 != 2)) {
        const Rgb& block = kBlocks[static_cast<std::size_t>(column * 5 + row * 3) % kBlocks.size()];
        // Lighter above the tile's centre and darker below: the top edge reaches 1.38 and is held
        // at 1.25, the bottom edge 0.62 and is held at 0.85.
        const float shine = std::clamp(1.0f + (cy - y) / cell, 0.85f, 1.25f);
        colour = {std::min(1.0f, block.r * shine), std::min(1.0f, block.g * shine), std::min(1.0f, block.b * shine)};
    } else if (d < 3) {
        colour = {0.14f, 0.12f, 0.22f}; // the dark outline the game's pieces share
    }
    return colour;
}

} // namespace

// rgba must hold width * height * 4 bytes, since the rows are copied straight from its memory.
std::string HouseCreative::EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        raw.append(reinterpret_cast<const char*>(rgba.data()) + static_cast<std::size_t>(y) * width * 4,
                   static_cast<std::size_t>(width) * 4);
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, adaptive, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", StoredZlib(raw));
    Chunk(png, "IEND", "");
    return png;
}

std::string HouseCreative::Png(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = PixelAt(x, y, width, height);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // PixelAt caps each channel at 1, so the product stays within 255 and fits the byte.
            p[0] = static_cast<std::uint8_t>(c.r * 255);
            p[1] = static_cast<std::uint8_t>(c.g * 255);
            p[2] = static_cast<std::uint8_t>(c.b * 255);
            p[3] = 255;
        }
    return EncodePng(width, height, rgba);
}
