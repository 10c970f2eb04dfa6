// The floor under the game's peak memory: the least a process pays for the libraries the game
// needs, started the way the game starts them, and nothing of the game itself. It shows a
// window of the given size through SDL's software renderer with one frame holding one text
// drawn by SDL_ttf in the game's face, opens the sound mixer, starts libcurl and makes a multi
// handle, then waits to be told to go. tools/window_figures.py reads its VmHWM beside the
// game's. libcurl and the mixer are loaded by the game's own loaders (curl_library.cpp,
// mixer_library.cpp), so whatever those save the game, they save here too. With --no-http
// libcurl is left out: what the floor would be with no HTTP client at all.
//   tt_library_floor [WIDTH HEIGHT] [--no-http]
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/sdl/audio_device.h"

namespace {

// As the game does, audio is asked for only where a sound server or device is there; asking
// elsewhere would count more than the game can ever map.
bool OpenAudio() {
    if (!backend::AudioDeviceLikely() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    Mix_Init(MIX_INIT_OGG);
    return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool http = std::strcmp(argv[argc - 1], "--no-http") != 0;
    if (!http)
        --argc;
    const int width = argc > 2 ? std::atoi(argv[1]) : 540;
    const int height = argc > 2 ? std::atoi(argv[2]) : 960;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0)
        return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("Library floor", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf", 32);
    if (!renderer || !font)
        return 1;
    SDL_Surface* words = TTF_RenderUTF8_Blended(font, "Level 97", SDL_Color{255, 255, 255, 255});
    SDL_Texture* text = words ? SDL_CreateTextureFromSurface(renderer, words) : nullptr;
    if (!text)
        return 1;
    SDL_SetRenderDrawColor(renderer, 32, 96, 96, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect where{16, 16, words->w, words->h};
    SDL_RenderCopy(renderer, text, nullptr, &where);
    SDL_RenderPresent(renderer);

    const bool audio = OpenAudio();
    CURLM* multi = nullptr;
    if (http && (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK || !(multi = curl_multi_init())))
        return 1;
    std::printf("library floor: window, text, %s, %s\n",
                audio ? "audio opened" : "no audio device (the game stays silent too)",
                http ? "libcurl started" : "no libcurl");
    std::fflush(stdout);

    // Stay until told to go, so the figures can be read.
    SDL_Event e;
    while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
    }
    if (multi)
        curl_multi_cleanup(multi);
    if (audio)
        Mix_CloseAudio();
    SDL_DestroyTexture(text);
    SDL_FreeSurface(words);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
