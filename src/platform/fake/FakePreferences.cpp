/*
 * Keeps preferences in a map of typed values held in memory. Every setter goes through Put, and a
 * getter finds its value through Find, falling back to the caller's default. While failWrites_ is
 * set, changes and Save return false and leave the map as it was.
 */
#include "platform/fake/FakePreferences.h"

namespace platform {

template <typename T>
const T* FakePreferences::Find(std::string_view key) const {
    auto found = values_.find(key);
    // The type must match as well as the key: 5 stored with SetInt and read with GetFloat gives
    // the default, not 5.0.
    return found == values_.end() ? nullptr : std::get_if<T>(&found->second);
}

int FakePreferences::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value != nullptr ? *value : defaultValue;
}

float FakePreferences::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string FakePreferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

bool FakePreferences::Put(std::string_view key, Value value) {
    if (failWrites_) return false;
    values_.insert_or_assign(std::string(key), std::move(value));
    return true;
}

bool FakePreferences::SetInt(std::string_view key, int value) { return Put(key, value); }
bool FakePreferences::SetFloat(std::string_view key, float value) { return Put(key, value); }
bool FakePreferences::SetString(std::string_view key, std::string_view value) { return Put(key, std::string(value)); }

bool FakePreferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Deleting a key that is not there still succeeds; false means only that writes are failing.
bool FakePreferences::DeleteKey(std::string_view key) {
    if (failWrites_) return false;
    if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
    return true;
}

bool FakePreferences::DeleteAll() {
    if (failWrites_) return false;
    values_.clear();
    return true;
}

bool FakePreferences::Save() {
    if (failWrites_) return false;
    ++saves_;
    return true;
}

} // namespace platform
