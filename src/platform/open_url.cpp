#include "platform/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string_view>
#include <thread>

#include "core/log.h"

extern char** environ;

namespace platform {

namespace {

bool Allowed(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "mailto:"})
        if (url.substr(0, scheme.size()) == scheme)
            return true;
    return false;
}

}  // namespace

bool OpenUrl(const std::string& url) {
    if (!Allowed(url)) {
        core::Log::Write(core::LogLevel::Warning, "Not opening a link of an unknown kind: " + url);
        return false;
    }
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0) {
        core::Log::Write(core::LogLevel::Warning, "Cannot start the link handler for " + url);
        return false;
    }
    // Some handlers stay until the browser they started ends; reap them aside, so the game
    // never waits and no zombie is left.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace platform
