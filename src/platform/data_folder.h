#pragma once

#include <filesystem>

namespace platform {

// The per-application data folder: the override if one is set, else
// $XDG_DATA_HOME/tiletrio, else ~/.local/share/tiletrio. Created on first use; a folder that
// cannot be created is logged and still returned, so the failure shows at the first write.
std::filesystem::path DataFolder();

// The user's home folder: $HOME, else the password database's entry.
std::filesystem::path HomeFolder();
// Where the user's desktop settings live: $XDG_CONFIG_HOME, else ~/.config. Not created.
std::filesystem::path ConfigFolder();

// Overrides the data folder (the --data-dir option, tests). An empty path restores the default.
void SetDataFolder(std::filesystem::path folder);

}  // namespace platform
