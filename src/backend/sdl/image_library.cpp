// SDL_image is loaded the first time a picture is not a PNG the game reads itself (a
// capture saved, a photo), not when the program starts: with its TIFF, WebP and JPEG
// decoders it is seven libraries a start would otherwise map and bind for pictures it never
// shows. The functions of SDL_image the game calls are defined here and hand over to the
// library's own; without the library they fail as a missing file would.
#include <SDL.h>
#include <SDL_image.h>

#include "backend/sdl/lazy_library.h"

namespace {

backend::LazyLibrary& Image() {
    static backend::LazyLibrary library("libSDL2_image-2.0.so.0");
    return library;
}

}  // namespace

#define TT_FORWARD(Ret, name, params, args, fallback) \
    TT_FORWARD_TO(Image(), "no image library", Ret, name, params, args, fallback)

TT_FORWARD(int, IMG_Init, (int flags), (flags), 0)
TT_FORWARD(SDL_Surface*, IMG_Load, (const char* file), (file), nullptr)
TT_FORWARD(int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file), -1)

// Letting go of a library that was never loaded would load it first.
extern "C" void SDLCALL IMG_Quit(void) {
    if (!Image().Opened())
        return;
    if (auto real = Image().Find<void(SDLCALL*)(void)>("IMG_Quit"))
        real();
}
