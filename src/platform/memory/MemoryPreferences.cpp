/*
 * Keeps typed values in a map for the life of the object. Reads go through Find, which checks the
 * stored type as well as the key, and the setters go through Put. All changes and Save first look
 * at failWrites_, while reads ignore it.
 */
#include "platform/memory/MemoryPreferences.h"

namespace platform {

// Null means either no such key or a value of another type, so GetInt on a key set by SetFloat
// returns the default even though HasKey says true. The pointer refers into the map and is for
// immediate use.
template <typename T>
const T* MemoryPreferences::Find(std::string_view key) const {
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : std::get_if<T>(&found->second);
}

int MemoryPreferences::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value != nullptr ? *value : defaultValue;
}

float MemoryPreferences::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string MemoryPreferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

// An existing key is overwritten along with its type.
bool MemoryPreferences::Put(std::string_view key, Value value) {
    if (failWrites_) return false;
    values_.insert_or_assign(std::string(key), std::move(value));
    return true;
}

bool MemoryPreferences::SetInt(std::string_view key, int value) { return Put(key, value); }
bool MemoryPreferences::SetFloat(std::string_view key, float value) { return Put(key, value); }
bool MemoryPreferences::SetString(std::string_view key, std::string_view value) { return Put(key, std::string(value)); }

bool MemoryPreferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool MemoryPreferences::DeleteKey(std::string_view key) {
    if (failWrites_) return false;
    // Deleting an absent key still counts as success.
    if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
    return true;
}

bool MemoryPreferences::DeleteAll() {
    if (failWrites_) return false;
    values_.clear();
    return true;
}

bool MemoryPreferences::Save() {
    if (failWrites_) return false;
    // Only saves that succeed are counted.
    ++saves_;
    return true;
}

} // namespace platform
