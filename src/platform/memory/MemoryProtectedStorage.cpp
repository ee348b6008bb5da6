/*
 * Keeps string values in a map that lasts as long as the object; failWrites_ blocks changes but
 * not reads.
 */
#include "platform/memory/MemoryProtectedStorage.h"

namespace platform {

std::optional<std::string> MemoryProtectedStorage::Get(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

// An existing value is replaced; false leaves the old one in place.
bool MemoryProtectedStorage::Set(std::string_view key, std::string_view value) {
    if (failWrites_) return false;
    values_.insert_or_assign(std::string(key), std::string(value));
    return true;
}

// Removing an absent key also answers true.
bool MemoryProtectedStorage::Remove(std::string_view key) {
    if (failWrites_) return false;
    if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
    return true;
}

bool MemoryProtectedStorage::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

} // namespace platform
