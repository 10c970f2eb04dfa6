// SDL_image is loaded the first time a picture is not a PNG the game reads itself (a
// capture saved, a photo), not when the program starts: with its TIFF, WebP and JPEG
// decoders it is seven libraries a start would otherwise map and bind for pictures it never
// shows. The functions of SDL_image the game calls are defined here and hand over to the
// library's own; without the library they fail as a missing file would.
#include <SDL.h>
#include <SDL_image.h>

namespace {

void*& Handle() {
    static void* handle = nullptr;
    return handle;
}

void* Library() {
    static const bool opened = [] {
        Handle() = SDL_LoadObject("libSDL2_image-2.0.so.0");
        return true;
    }();
    (void)opened;
    return Handle();
}

template <class Function>
Function Find(const char* name) {
    void* library = Library();
    return library ? reinterpret_cast<Function>(SDL_LoadFunction(library, name)) : nullptr;
}

}  // namespace

#define TT_FORWARD(Ret, name, params, args, fallback)               \
    extern "C" Ret SDLCALL name params {                            \
        static const auto real = Find<Ret(SDLCALL*) params>(#name); \
        if (!real) {                                                \
            SDL_SetError("no image library");                       \
            return fallback;                                        \
        }                                                           \
        return real args;                                           \
    }

TT_FORWARD(int, IMG_Init, (int flags), (flags), 0)
TT_FORWARD(SDL_Surface*, IMG_Load, (const char* file), (file), nullptr)
TT_FORWARD(int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file), -1)

// Letting go of a library that was never loaded would load it first.
extern "C" void SDLCALL IMG_Quit(void) {
    if (!Handle())
        return;
    using Quit = void(SDLCALL*)(void);
    if (auto real = reinterpret_cast<Quit>(SDL_LoadFunction(Handle(), "IMG_Quit")))
        real();
}
