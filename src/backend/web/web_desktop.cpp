/*
 * Passes links to the platform layer, and pairs each clipboard write with a local copy for reading
 * back.
 */
#include "backend/web/web_desktop.h"

#include <emscripten/emscripten.h>

#include "platform/open_url.h"

namespace backend {

bool WebDesktop::OpenUrl(const std::string& url) {
    return platform::OpenUrl(url);
}

bool WebDesktop::SetText(const std::string& text) {
    const int writable = EM_ASM_INT(
        {
            if (!navigator.clipboard || !navigator.clipboard.writeText)
                return 0;
            navigator.clipboard.writeText(UTF8ToString($0)).catch(function(){});
            return 1;
        },
        text.c_str());
    if (writable == 0)
        return false;
    // The browser's write finishes later with its rejection swallowed, so true means started.
    // Without the API the earlier copy stays.
    copied_ = text;
    return true;
}

std::string WebDesktop::GetText() {
    return copied_;
}

}  // namespace backend
