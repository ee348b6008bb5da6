#pragma once
// A digest of the board as it stands: every cell's kind, the piece lying in it
// (its kind, colour, layers left) and its cover. Two plays that reach the same
// board give the same digest. SHA-256, in hex.
#include <string>

namespace Zephrane::Scripts::LevelHandle {

class Field;

std::string BoardHash(const Field& field);

} // namespace Zephrane::Scripts::LevelHandle
