/*
 * Passes links and clipboard text to SDL; a failed open or copy is logged with SDL's error text
 * and returned as false.
 */
#include "backend/sdl/sdl_desktop.h"

#include <SDL.h>

#include "core/log.h"

namespace backend {

bool SdlDesktop::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        core::Log::Warning("Cannot open {0}: {1}", url, SDL_GetError());
        return false;
    }
    return true;
}

bool SdlDesktop::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        core::Log::Warning("Cannot use the clipboard: {0}", SDL_GetError());
        return false;
    }
    return true;
}

std::string SdlDesktop::GetText() {
    char* text = SDL_GetClipboardText();
    // Copied because SDL's buffer has to go back through SDL_free.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace backend
