#pragma once
// The test name of the in-memory protected storage.
#include "platform/memory/MemoryProtectedStorage.h"

namespace platform {

using FakeProtectedStorage = MemoryProtectedStorage;

} // namespace platform
