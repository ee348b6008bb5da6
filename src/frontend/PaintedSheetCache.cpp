/*
 * Stores painted sprites in one binary file and reads them back. The layout is the magic bytes,
 * then a body of version, sprite count and sprites, then a checksum of the body. Save and
 * PutSprite write the fields in exactly the order in which Load and GetSprite read them, so a
 * change on one side needs the same change on the other and a new version or magic. Values are raw
 * memory copies in the machine's own byte order. Load gives either the complete list or nothing.
 */
#include "frontend/PaintedSheetCache.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace frontend {
namespace {

constexpr char kMagic[8] = {'B', 'W', 'P', 'A', 'I', 'N', 'T', '1'};
// Upper limit for a side read from a file. Even 8192 x 8192 x 4 floats is 2^28, which fits
// std::size_t before it is compared with the bytes left.
constexpr uint32_t kLargestSide = 8192;

// FNV-1a over 8-byte words (then the last few bytes): quick over megabytes of pixels.
uint64_t Checksum(const char* data, std::size_t size) {
    uint64_t hash = 1469598103934665603ull;
    std::size_t at = 0;
    // A 20-byte input takes two words here and its last 4 bytes one at a time below. memcpy is
    // used because data + at need not be aligned for a uint64_t.
    for (; at + 8 <= size; at += 8) {
        uint64_t word;
        std::memcpy(&word, data + at, 8);
        hash = (hash ^ word) * 1099511628211ull;
    }
    for (; at < size; ++at) hash = (hash ^ static_cast<unsigned char>(data[at])) * 1099511628211ull;
    return hash;
}

template <class T>
void Put(std::string& out, const T& value) {
    // Copies the object's bytes as they are, so T must be trivially copyable and hold no pointers.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads from a byte string front to back; any read past its end fails the whole read.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    template <class T>
    bool Get(T& value) {
        // at_ never passes the end, so the subtraction cannot wrap; a failed read leaves at_ where
        // it was.
        if (bytes_.size() - at_ < sizeof value) return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    bool Get(std::string& text, std::size_t length) {
        if (bytes_.size() - at_ < length) return false;
        text.assign(bytes_.substr(at_, length));
        at_ += length;
        return true;
    }
    bool GetFloats(std::vector<float>& values, std::size_t count) {
        // Dividing the bytes left, instead of multiplying count, cannot overflow, and the check
        // comes before resize so that a wrong count does not cause a huge allocation.
        if ((bytes_.size() - at_) / sizeof(float) < count) return false;
        values.resize(count);
        std::memcpy(values.data(), bytes_.data() + at_, count * sizeof(float));
        at_ += count * sizeof(float);
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

void PutSprite(std::string& out, const PaintedSprite& sprite) {
    Put(out, static_cast<uint32_t>(sprite.name.size()));
    out += sprite.name;
    const engine::SpriteInfo& info = sprite.info;
    Put(out, info.width);
    Put(out, info.height);
    Put(out, info.pixelsPerUnit);
    Put(out, info.pivot.x);
    Put(out, info.pivot.y);
    for (float b : info.border) Put(out, b);
    Put(out, static_cast<uint32_t>(sprite.image.width()));
    Put(out, static_cast<uint32_t>(sprite.image.height()));
    const auto& pixels = sprite.image.premultiplied();
    out.append(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(float));
}

std::optional<PaintedSprite> GetSprite(Reader& in) {
    PaintedSprite sprite;
    uint32_t nameLength = 0, width = 0, height = 0;
    engine::SpriteInfo& info = sprite.info;
    // The length is bounded before it is used: a name over 256 bytes rejects the sprite.
    if (!in.Get(nameLength) || nameLength > 256 || !in.Get(sprite.name, nameLength)) return std::nullopt;
    if (!in.Get(info.width) || !in.Get(info.height) || !in.Get(info.pixelsPerUnit) || !in.Get(info.pivot.x) ||
        !in.Get(info.pivot.y))
        return std::nullopt;
    for (float& b : info.border)
        if (!in.Get(b)) return std::nullopt;
    if (!in.Get(width) || !in.Get(height) || width > kLargestSide || height > kLargestSide) return std::nullopt;
    std::vector<float> pixels;
    if (!in.GetFloats(pixels, std::size_t{width} * height * 4)) return std::nullopt;
    sprite.image = PixelImage::FromPremultiplied(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
    return sprite;
}

} // namespace

std::optional<std::filesystem::path> PaintedSheetCache::DefaultFile() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Only an absolute path counts; a relative or empty value falls through to HOME.
    if (cache && cache[0] == '/') return std::filesystem::path(cache) / "brindlewick" / "painted-sprites.bin";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".cache" / "brindlewick" / "painted-sprites.bin";
    return std::nullopt;
}

// The product is taken before the XOR, so a change to the painter's version alone or to the source
// digest alone gives another number.
uint32_t PaintedSheetCache::CurrentVersion() { return Painter::kVersion * 0x9E3779B1u ^ BW_PAINTER_SOURCES_HASH; }

void PaintedSheetCache::LoadInto(PaintedSheet& sheet, const std::optional<std::filesystem::path>& file) {
    if (!file) return;
    if (auto kept = Load(*file, CurrentVersion())) sheet.Keep(std::move(*kept));
}

// A start without a writable cache just paints again next time.
void PaintedSheetCache::SaveIfNew(const PaintedSheet& sheet, const std::optional<std::filesystem::path>& file) {
    if (file && sheet.paintedNew()) Save(*file, sheet.Painted(), CurrentVersion());
}

std::optional<std::vector<PaintedSprite>> PaintedSheetCache::Load(const std::filesystem::path& file, uint32_t version) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // The file must hold at least the magic and the checksum, 16 bytes, or the body length below
    // would wrap.
    if (error || size < sizeof kMagic + sizeof(uint64_t) || size > (std::uintmax_t{1} << 31)) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream in(file, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    if (bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) return std::nullopt;
    const std::string_view body(bytes.data() + sizeof kMagic, bytes.size() - sizeof kMagic - sizeof(uint64_t));
    uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
    if (stored != Checksum(body.data(), body.size())) return std::nullopt;
    Reader reader(body);
    uint32_t fileVersion = 0, count = 0;
    if (!reader.Get(fileVersion) || fileVersion != version || !reader.Get(count) || count > 100000) return std::nullopt;
    std::vector<PaintedSprite> sprites;
    for (uint32_t i = 0; i < count; ++i) {
        auto sprite = GetSprite(reader);
        if (!sprite) return std::nullopt;
        sprites.push_back(std::move(*sprite));
    }
    // Bytes left over after the last sprite mean that the body does not match its count.
    if (!reader.AtEnd()) return std::nullopt;
    return sprites;
}

// Written beside the final name and renamed over it, so a crash never leaves half a file under that name.
bool PaintedSheetCache::Save(const std::filesystem::path& file, const std::vector<PaintedSprite>& sprites,
                             uint32_t version) {
    std::string body;
    Put(body, version);
    Put(body, static_cast<uint32_t>(sprites.size()));
    for (const auto& sprite : sprites) PutSprite(body, sprite);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // The process id keeps two running copies of the game from writing to the same partial file.
    const std::filesystem::path temporary = file.string() + "." + std::to_string(getpid()) + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(kMagic, sizeof kMagic);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        const uint64_t sum = Checksum(body.data(), body.size());
        out.write(reinterpret_cast<const char*>(&sum), sizeof sum);
        if (!out.flush()) return false;
    }
    // The block above has closed the stream by now, so the rename moves a finished file.
    std::filesystem::rename(temporary, file, error);
    return !error;
}

} // namespace frontend
