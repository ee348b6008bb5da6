#pragma once
// In-memory protected storage: the game keeps tokens here when its data folder
// cannot be opened, and tests of the flows that keep tokens use it.
#include <map>
#include <string>

#include "platform/ProtectedStorage.h"

namespace platform {

class MemoryProtectedStorage final : public ProtectedStorage {
public:
    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view value) override;
    bool Remove(std::string_view key) override;
    bool Has(std::string_view key) const override;

    // While set, Set and Remove answer false and change nothing.
    void SetFailWrites(bool fail) { failWrites_ = fail; }

private:
    std::map<std::string, std::string, std::less<>> values_;
    bool failWrites_ = false;
};

} // namespace platform
