#pragma once
// A start of the game with a brindlewick:// link while the game already runs
// on the same data: the link goes to the running game, and this start ends
// there (the desktop opens links by starting the game once more).
#include <optional>

#include "app/AppOptions.h"

namespace app {

class LinkHandOver {
public:
    // The exit code when this start handed its link over (or could not, with a
    // game running); nothing when this start is the game and runs on.
    static std::optional<int> Try(const AppOptions& options);
};

} // namespace app
