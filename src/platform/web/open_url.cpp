#include "platform/open_url.h"

#include <emscripten/emscripten.h>

#include <string_view>

#include "core/log.h"

namespace platform {

namespace {

bool Allowed(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "mailto:"})
        if (url.substr(0, scheme.size()) == scheme)
            return true;
    return false;
}

}  // namespace

// A new tab, cut off from the game's page (noopener).
bool OpenUrl(const std::string& url) {
    if (!Allowed(url)) {
        core::Log::Write(core::LogLevel::Warning, "Not opening a link of an unknown kind: " + url);
        return false;
    }
    // With noopener the browser answers null even when the tab opened, so there is nothing
    // to check.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
}

}  // namespace platform
