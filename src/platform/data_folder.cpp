/*
 * Works out the user's folders from an override, environment variables and the password database.
 * Nothing is cached but the override, so each call reads the environment again.
 */
#include "platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "core/log.h"

namespace platform {
namespace {

// An empty path stands for "no override". As a local static it is built on first use, whatever the
// order in which other globals start.
std::filesystem::path& Override() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

std::filesystem::path HomeFolder() {
    // A HOME that is set but empty counts as unset; the current folder is the last resort.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
        return entry->pw_dir;
    }
    return ".";
}

std::filesystem::path ConfigFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    return HomeFolder() / ".config";
}

namespace {

std::filesystem::path DefaultFolder() {
    // Relative values are invalid for XDG variables and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "tiletrio";
    }
    return HomeFolder() / ".local" / "share" / "tiletrio";
}

}  // namespace

std::filesystem::path DataFolder() {
    std::filesystem::path folder = Override().empty() ? DefaultFolder() : Override();
    std::error_code ec;
    // With an error code this does not throw, and a folder that already exists is no error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        core::Log::Write(core::LogLevel::Error, fmt::format("Cannot create data folder {}: {}",
                                                            folder.string(), ec.message()));
    }
    return folder;
}

void SetDataFolder(std::filesystem::path folder) {
    Override() = std::move(folder);
}

}  // namespace platform
