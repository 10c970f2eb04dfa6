#pragma once
// A save that cannot be read is moved aside, never overwritten: the player's data stays on
// disk for a support engineer to recover, and the game starts afresh.
#include <filesystem>

namespace Packs {

// Renames `path` to the first free "<path>.corrupt-<n>"; the new path, or empty when the
// file could not be moved.
std::filesystem::path SetAside(const std::filesystem::path& path);

}  // namespace Packs
