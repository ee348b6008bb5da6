#pragma once
// In-memory preferences with the same rules as the real store (defaults,
// type mismatch gives the default): the game keeps progress here when its data
// folder cannot be opened, and tests use it. Tests can make writes fail and
// count saves.
#include <map>
#include <string>
#include <variant>

#include "platform/Preferences.h"

namespace platform {

class MemoryPreferences final : public Preferences {
public:
    using Value = std::variant<int, float, std::string>;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;

    bool SetInt(std::string_view key, int value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override;

    // While set, every Set, Delete and Save answers false and changes nothing.
    void SetFailWrites(bool fail) { failWrites_ = fail; }
    int SaveCount() const { return saves_; }
    const std::map<std::string, Value, std::less<>>& Values() const { return values_; }

private:
    template <typename T>
    const T* Find(std::string_view key) const;
    bool Put(std::string_view key, Value value);

    std::map<std::string, Value, std::less<>> values_;
    bool failWrites_ = false;
    int saves_ = 0;
};

} // namespace platform
