/*
 * Loads JSON documents by content path, relative to a root folder and without the extension. Load
 * looks in this store's own cache first, then reads the file and asks the process-wide cache
 * whether that exact text was parsed before, and parses only when both miss. A cached path is not
 * read from disk again by the same store, while a new store does read the file and so notices
 * changed text. Failures are returned as errors and not cached, so a later Load tries again.
 */
#include "engine/ContentStore.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace engine {
namespace {
// Natural order: digits compare as numbers.
bool NaturalLess(const std::string& a, const std::string& b) {
    // Digit runs are compared as text with leading zeros removed: the longer run is the larger
    // number, and equal lengths compare digit by digit, so no number can overflow. For "level2"
    // and "level10" the runs are "2" and "10", and length 1 is less than 2, so level2 comes first.
    // "07" and "7" count as equal and the comparison moves on.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
            while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
            auto na = a.substr(i, i2 - i), nb = b.substr(j, j2 - j);
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = i2;
            j = j2;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One name has run out, so the one with less left comes first: "level" before "level2".
    return a.size() - i < b.size() - j;
}

std::pair<int, int> LineAndColumn(const std::string& text, std::size_t byte) {
    int line = 1, column = 1;
    for (std::size_t k = 0; k < byte && k < text.size(); ++k) {
        if (text[k] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// Documents parsed in this process, by file and the exact text parsed: every
// world of the level tool and of the server's verification loads the same
// scenes and templates, and parsing them was a tenth of a replay. A file
// whose text changed is parsed again. Shared documents are never changed.
class ParsedDocuments {
public:
    JsonPtr Find(const std::filesystem::path& file, const std::string& text) {
        std::lock_guard lock(mutex_);
        auto it = documents_.find(file.native());
        // Compares the whole text, so a changed file misses even when its path is known.
        return it != documents_.end() && it->second.first == text ? it->second.second : nullptr;
    }
    void Keep(const std::filesystem::path& file, const std::string& text, JsonPtr doc) {
        std::lock_guard lock(mutex_);
        // Holds one version per file. A replaced document stays alive for the stores that still
        // share it.
        documents_[file.native()] = {text, std::move(doc)};
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::pair<std::string, JsonPtr>> documents_;
};

ParsedDocuments& Parsed() {
    static ParsedDocuments documents;
    return documents;
}
} // namespace

ContentStore::ContentStore(std::filesystem::path root) : root_(std::move(root)) {}

std::string ContentStore::DisplayName(std::string_view path) { return "content/" + std::string(path) + ".json"; }

bool ContentStore::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // Runs while start equals the size too, so that a trailing slash yields an empty last part and
    // is refused, just as "a//b" is.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        auto part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::filesystem::path ContentStore::FileFor(std::string_view path) const {
    return root_ / (std::string(path) + ".json");
}

Result<JsonPtr> ContentStore::Load(std::string_view path) const {
    // Needs no path check, because only paths that passed it below are ever cached.
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    const std::string name = DisplayName(path);
    if (!IsSafePath(path)) return Error{name + ": not a content path"};
    const std::filesystem::path file = FileFor(path);
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{name + ": no such content file"};
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    if (JsonPtr known = Parsed().Find(file, text)) return cache_.emplace(std::string(path), known).first->second;
    try {
        auto doc = std::make_shared<const Json>(Json::parse(text));
        cache_.emplace(std::string(path), doc);
        Parsed().Keep(file, text, doc);
        return doc;
    } catch (const Json::parse_error& e) {
        // The parser counts bytes from 1 and LineAndColumn takes an offset from 0: byte 5 on the
        // first line becomes offset 4 and is reported as column 5.
        auto [line, column] = LineAndColumn(text, e.byte == 0 ? 0 : e.byte - 1);
        return Error{name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": malformed JSON"};
    }
}

bool ContentStore::Exists(std::string_view path) const {
    if (cache_.contains(path)) return true;
    // The error code keeps a failed file lookup from throwing; it simply counts as absent. The
    // content is not parsed, so a malformed file still exists.
    std::error_code ec;
    return IsSafePath(path) && std::filesystem::is_regular_file(FileFor(path), ec);
}

std::vector<std::string> ContentStore::List(std::string_view folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    if (!IsSafePath(folder)) return names;
    // With the error code, a folder that cannot be opened gives an empty list. Subfolders are not
    // entered.
    for (auto& entry : std::filesystem::directory_iterator(root_ / std::string(folder), ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    // Puts the folder back in front, so each name can be passed straight to Load.
    for (auto& n : names) n = std::string(folder) + "/" + n;
    return names;
}

int ContentStore::CountFiles(std::string_view folder) const { return static_cast<int>(List(folder).size()); }

} // namespace engine
