#pragma once
// The test name of the in-memory preferences.
#include "platform/memory/MemoryPreferences.h"

namespace platform {

using FakePreferences = MemoryPreferences;

} // namespace platform
