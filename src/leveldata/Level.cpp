/*
 * Builds a Level from its JSON document and stops at the first problem. Load finds the document by
 * level number and FromJson hands it to ReadLevel, which goes down through readers for targets,
 * blocks and simulation rows. A reader returns an empty Problem on success or a message on
 * failure, and callers put their key or index in front, so the final text reads like a path into
 * the document. Many absent keys just leave the default in place, while Blocks and the kind of a
 * target must be given.
 */
#include "leveldata/Level.h"

#include <array>
#include <optional>

#include "engine/FieldCodec.h"

namespace Zephrane::Scripts::LevelHandle {

using engine::Json;

namespace {
// What went wrong and where, built up as the reader goes into the document.
using Problem = std::optional<std::string>;

// An absent key leaves out untouched. The number is read as 64 bits first, so that 3000000000 is
// reported as out of range instead of being cut down to 32 bits.
Problem ReadInt(const Json& doc, const char* key, int32_t& out) {
    if (!doc.contains(key)) return {};
    const Json& v = doc[key];
    if (!v.is_number_integer()) return std::string(key) + ": expected an integer";
    const auto value = v.get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return std::string(key) + ": out of range";
    out = static_cast<int32_t>(value);
    return {};
}

// Numbers are not taken as flags: 1 in place of true is a problem.
Problem ReadBool(const Json& doc, const char* key, bool& out) {
    if (!doc.contains(key)) return {};
    if (!doc[key].is_boolean()) return std::string(key) + ": expected true or false";
    out = doc[key].get<bool>();
    return {};
}

// Null counts as absent here, unlike in the integer and flag readers, where it is a problem.
Problem ReadString(const Json& doc, const char* key, std::string& out) {
    if (!doc.contains(key) || doc[key].is_null()) return {};
    if (!doc[key].is_string()) return std::string(key) + ": expected a string";
    out = doc[key].get<std::string>();
    return {};
}

// The first number becomes x and the second y. Lower limits are left to the callers, which both
// demand at least 1.
Problem ReadSize(const Json& doc, const char* key, Vector2Int& out) {
    if (!doc.contains(key)) return {};
    const Json& v = doc[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        return std::string(key) + ": expected [columns, rows] as two integers";
    out = {v[0].get<int32_t>(), v[1].get<int32_t>()};
    return {};
}

template <class E, std::size_t N>
Problem ReadEnum(const Json& doc, const char* key, E& out, const std::array<std::string_view, N>& names) {
    if (!doc.contains(key)) return {};
    if (auto e = engine::ReadNamedEnum(doc[key], out, names)) return std::string(key) + ": " + *e;
    return {};
}

// A template may live in either folder; one hit is enough.
bool TemplateExists(const engine::ContentStore& content, const std::string& name) {
    return content.Exists("Blocks/" + name) || content.Exists("Prefabs/" + name);
}

// An empty name passes, so a caller that cannot do without a template has to test for that itself,
// as ReadBlock does.
Problem ReadTemplate(const Json& doc, const char* key, std::string& out, const engine::ContentStore& content) {
    if (auto e = ReadString(doc, key, out)) return e;
    if (!out.empty() && !TemplateExists(content, out))
        return std::string(key) + ": unknown item template \"" + out + "\"";
    return {};
}

// ReadBlock indexes this list with the enum value, so the order must stay in step with
// BlocksTypes.
constexpr std::array<std::string_view, 4> kBlockTypes{"None", "Square", "Item", "Overlap"};
constexpr std::array<std::string_view, 3> kEditorIcons{"None", "Layered", "Rotatable"};
constexpr std::array<std::string_view, 3> kActions{"Spread", "ReachBottom", "Destroy"};

Problem ReadBlock(const Json& j, LevelBlock& b, const engine::ContentStore& content) {
    if (!j.is_object()) return std::string("expected an object");
    if (auto e = ReadEnum(j, "type", b.type, kBlockTypes)) return e;
    if (auto e = ReadTemplate(j, "prefab", b.prefab, content)) return e;
    if (auto e = ReadInt(j, "color", b.color)) return e;
    if (auto e = ReadString(j, "icon", b.icon)) return e;
    if (auto e = ReadInt(j, "layer", b.layer)) return e;
    if (auto e = ReadTemplate(j, "overlapBlockObject", b.overlapBlockObject, content)) return e;
    if (auto e = ReadSize(j, "size", b.size)) return e;
    if (auto e = ReadEnum(j, "secondClick", b.secondClick, kEditorIcons)) return e;
    if (auto e = ReadBool(j, "rotate", b.rotate)) return e;
    // This check waits until both type and prefab are read, because it depends on the pair. It
    // also covers a prefab that was left out, which ReadTemplate accepts.
    if ((b.type == BlocksTypes::Item || b.type == BlocksTypes::Overlap) && b.prefab.empty())
        return std::string("prefab: a cell of type ") + std::string(kBlockTypes[static_cast<int>(b.type)]) +
               " needs an item template";
    if (b.size.x < 1 || b.size.y < 1) return std::string("size: must be at least 1 x 1");
    return {};
}

// The list targetSprites must be present but may be empty; the other keys may be left out.
Problem ReadTargetKind(const Json& j, TargetScriptable& kind) {
    if (!j.is_object()) return std::string("expected an object");
    if (auto e = ReadBool(j, "showInEditor", kind.showInEditor)) return e;
    if (auto e = ReadEnum(j, "action", kind.action, kActions)) return e;
    if (auto e = ReadBool(j, "countFromField", kind.countFromField)) return e;
    if (auto e = ReadString(j, "prefab", kind.prefab)) return e;
    if (!j.contains("targetSprites") || !j["targetSprites"].is_array())
        return std::string("targetSprites: expected an array");
    for (std::size_t i = 0; i < j["targetSprites"].size(); ++i) {
        const Json& s = j["targetSprites"][i];
        SpriteObject sprite;
        // An entry that is not an object gets its message here, and the reads after it are skipped
        // once e holds a problem.
        Problem e = s.is_object() ? ReadString(s, "icon", sprite.icon) : Problem("expected an object");
        if (!e) e = ReadBool(s, "uiSprite", sprite.uiSprite);
        if (!e) e = ReadInt(s, "count", sprite.count);
        if (e) return "targetSprites[" + std::to_string(i) + "]." + *e;
        kind.targetSprites.push_back(sprite);
    }
    return {};
}

// The level stores just the name of a kind. The kind's own document is loaded here and read into
// t.target, so each target carries its own filled-in kind.
Problem ReadTarget(const Json& j, Target& t, const engine::ContentStore& content) {
    if (!j.is_object()) return std::string("expected an object");
    if (auto e = ReadInt(j, "index", t.index)) return e;
    std::string kindName;
    if (auto e = ReadString(j, "target", kindName)) return e;
    if (kindName.empty()) return std::string("target: expected the name of a target kind");
    auto kind = content.Load("Levels/Targets/" + kindName);
    if (!kind) return "target: unknown target kind \"" + kindName + "\" (" + kind.error() + ")";
    t.target.name = kindName;
    // The message names the kind's document as well, since the mistake lies there and not in the
    // level.
    if (auto e = ReadTargetKind(*kind.value(), t.target))
        return "target: " + engine::ContentStore::DisplayName("Levels/Targets/" + kindName) + ": " + *e;
    if (j.contains("count")) {
        const Json& c = j["count"];
        if (!c.is_array()) return std::string("count: expected an array of integers");
        // Numbers beyond the slots in t.count.values are neither checked nor stored, and slots
        // without a number keep their value.
        for (std::size_t i = 0; i < c.size() && i < t.count.values.size(); ++i) {
            if (!c[i].is_number_integer()) return "count[" + std::to_string(i) + "]: expected an integer";
            t.count.values[i] = c[i].get<int32_t>();
        }
    }
    return {};
}

Problem ReadSimulation(const Json& j, Gameplay::LevelHandle::TSVParseObject& s) {
    if (!j.is_object()) return std::string("expected an object");
    // Pairing each key with the address of its field lets one loop read them all; missing keys
    // keep the defaults.
    for (auto [key, field] : {std::pair{"id", &s.id},
                              {"score", &s.score},
                              {"stars", &s.stars},
                              {"level", &s.level},
                              {"colors", &s.colors},
                              {"moves", &s.moves},
                              {"winChance", &s.winChance}})
        if (auto e = ReadInt(j, key, *field)) return e;
    return ReadBool(j, "fail", s.fail);
}

// Reads an array with readOne, one new T per element, so nothing carries over from the element
// before. An absent key leaves out as it was, while an empty array clears it.
template <class T, class F>
Problem ReadList(const Json& doc, const char* key, std::vector<T>& out, F readOne) {
    if (!doc.contains(key)) return {};
    if (!doc[key].is_array()) return std::string(key) + ": expected an array";
    out.clear();
    for (std::size_t i = 0; i < doc[key].size(); ++i) {
        T value;
        // A message starting with "expected" is about the element itself and follows a colon;
        // others start with a key and follow a dot. The fourth block can thus give "Blocks[3]:
        // expected an object" or "Blocks[3].size: must be at least 1 x 1".
        if (auto e = readOne(doc[key][i], value))
            return std::string(key) + "[" + std::to_string(i) + "]" + (e->rfind("expected", 0) == 0 ? ": " : ".") + *e;
        out.push_back(std::move(value));
    }
    return {};
}

Problem ReadLevel(const Json& doc, Level& level, const engine::ContentStore& content) {
    if (!doc.is_object()) return std::string("expected a level object");
    if (auto e = ReadInt(doc, "num", level.num)) return e;
    if (auto e = ReadInt(doc, "moves", level.moves)) return e;
    if (auto e = ReadInt(doc, "colors", level.colors)) return e;
    if (auto e = ReadSize(doc, "size", level.size)) return e;
    // Tested before the blocks are read, because the number of cells is worked out from these two
    // sides. The test also applies when size was left out and the default stands.
    if (level.size.x < 1 || level.size.y < 1) return std::string("size: must be at least 1 x 1");
    if (level.colors < 1 || level.colors > 6) return std::string("colors: must be 1 to 6");
    if (doc.contains("stars")) {
        const Json& s = doc["stars"];
        if (!s.is_array()) return std::string("stars: expected an array of integers");
        // Default values give way only when the document has its own stars; an empty array leaves
        // none.
        level.stars.values.clear();
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (!s[i].is_number_integer()) return "stars[" + std::to_string(i) + "]: expected an integer";
            level.stars.values.push_back(s[i].get<int32_t>());
        }
    }
    // ReadList passes readOne just the element and its destination, so the lambda brings content
    // along.
    auto target = [&content](const Json& j, Target& t) { return ReadTarget(j, t, content); };
    if (auto e = ReadList(doc, "targets", level.targets, target)) return e;
    if (!doc.contains("Blocks")) return std::string("Blocks: missing");
    auto block = [&content](const Json& j, LevelBlock& b) { return ReadBlock(j, b, content); };
    if (auto e = ReadList(doc, "Blocks", level.Blocks, block)) return e;
    // Both sides are at least 1 by now, so the casts to an unsigned type keep their values. A 9 x
    // 10 level needs exactly 90 blocks, empty cells included.
    const auto cells = static_cast<std::size_t>(level.size.x) * static_cast<std::size_t>(level.size.y);
    if (level.Blocks.size() != cells)
        return "Blocks: holds " + std::to_string(level.Blocks.size()) + " cells, size " + std::to_string(level.size.x) +
               " x " + std::to_string(level.size.y) + " needs " + std::to_string(cells);
    return ReadList(doc, "simulationAggregate", level.simulationAggregate, ReadSimulation);
}
} // namespace

std::string Level::PathFor(int num) { return "Levels/Level_" + std::to_string(num); }

engine::Result<Level> Level::Load(const engine::ContentStore& content, int num) {
    auto doc = content.Load(PathFor(num));
    if (!doc) return engine::Error{doc.error()};
    auto level = FromJson(*doc.value(), engine::ContentStore::DisplayName(PathFor(num)), content);
    // The file names the level; a stale "num" inside a copied file must not move its progress.
    if (level) level.value().num = num;
    return level;
}

// Here num stays as the document gives it; only Load replaces it. On a problem the half-filled
// level is dropped and the caller gets just the error, with sourceName in front.
engine::Result<Level> Level::FromJson(const Json& doc, const std::string& sourceName,
                                      const engine::ContentStore& content) {
    Level level;
    if (auto e = ReadLevel(doc, level, content)) return engine::Error{sourceName + ": " + *e};
    return level;
}

} // namespace Zephrane::Scripts::LevelHandle
