// The sound mixer is loaded when the game first asks for audio, not when the program starts:
// with its decoders and synthesiser it is a fifth of the libraries a start would otherwise
// map and bind before the window can open, and a machine without a sound device never loads
// it at all. The mixer functions the game calls are defined here and hand over to the
// library's own; without the library the game stays silent, as without a sound device.
#include <SDL.h>
#include <SDL_mixer.h>

#include "backend/sdl/lazy_library.h"

namespace {

backend::LazyLibrary& Mixer() {
    static backend::LazyLibrary library("libSDL2_mixer-2.0.so.0");
    return library;
}

}  // namespace

// `fallback` is the answer when there is no library.
#define TT_FORWARD(Ret, name, params, args, fallback) \
    TT_FORWARD_TO(Mixer(), "no sound mixer library", Ret, name, params, args, fallback)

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
