// The sound mixer is loaded when the game first asks for audio, not when the program starts:
// with its decoders and synthesiser it is a fifth of the libraries a start would otherwise
// map and bind before the window can open, and a machine without a sound device never loads
// it at all. The mixer functions the game calls are defined here and hand over to the
// library's own; without the library the game stays silent, as without a sound device.
#include <SDL.h>
#include <SDL_mixer.h>

namespace {

void* Library() {
    static void* const handle = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
    return handle;
}

template <class Function>
Function Find(const char* name) {
    void* library = Library();
    return library ? reinterpret_cast<Function>(SDL_LoadFunction(library, name)) : nullptr;
}

}  // namespace

// Each one finds the library's own the first time it is called; `fallback` is the answer
// when there is no library.
#define TT_FORWARD(Ret, name, params, args, fallback)               \
    extern "C" Ret SDLCALL name params {                            \
        static const auto real = Find<Ret(SDLCALL*) params>(#name); \
        if (!real) {                                                \
            SDL_SetError("no sound mixer library");                 \
            return fallback;                                        \
        }                                                           \
        return real args;                                           \
    }

TT_FORWARD(int, Mix_Init, (int flags), (flags), 0)
TT_FORWARD(void, Mix_Quit, (void), (), )
TT_FORWARD(int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunkSize),
           (frequency, format, channels, chunkSize), -1)
TT_FORWARD(void, Mix_CloseAudio, (void), (), )
TT_FORWARD(int, Mix_AllocateChannels, (int count), (count), 0)
TT_FORWARD(Mix_Chunk*, Mix_LoadWAV, (const char* file), (file), nullptr)
TT_FORWARD(Mix_Music*, Mix_LoadMUS, (const char* file), (file), nullptr)
TT_FORWARD(void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk), )
TT_FORWARD(void, Mix_FreeMusic, (Mix_Music * music), (music), )
TT_FORWARD(int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops),
           (channel, chunk, loops), -1)
TT_FORWARD(int, Mix_PlayMusic, (Mix_Music * music, int loops), (music, loops), -1)
TT_FORWARD(int, Mix_HaltChannel, (int channel), (channel), 0)
TT_FORWARD(int, Mix_HaltMusic, (void), (), 0)
TT_FORWARD(int, Mix_Volume, (int channel, int volume), (channel, volume), 0)
TT_FORWARD(int, Mix_VolumeMusic, (int volume), (volume), 0)
TT_FORWARD(int, Mix_Playing, (int channel), (channel), 0)
TT_FORWARD(int, Mix_GroupAvailable, (int tag), (tag), -1)
TT_FORWARD(Mix_Chunk*, Mix_GetChunk, (int channel), (channel), nullptr)
