#pragma once
// The player-preference store: the only state the game keeps between runs.
// Integers, floats and strings by key, each with a default for a missing key.
// Reading a key stored with another type gives the default, as a classic
// player-prefs store does. Writes are kept at once (a crash after a Set
// returns loses nothing); Save() additionally pushes everything to the disk.
#include <string>
#include <string_view>

namespace platform {

class Preferences {
public:
    virtual ~Preferences() = default;

    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    // Each returns false (and logs why) when the store could not keep the value.
    virtual bool SetInt(std::string_view key, int value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;

    // Pushes every write so far to stable storage (survives a power cut, not
    // only a killed process).
    virtual bool Save() = 0;
};

} // namespace platform
