/*
 * Takes the first sign of audio it finds: an environment variable, then a server socket in the
 * runtime folder, then a kernel PCM node.
 */
#include "backend/sdl/audio_device.h"

#include <cstdlib>
#include <filesystem>

namespace backend {

bool AudioDeviceLikely() {
    namespace fs = std::filesystem;
    if (const char* chosen = std::getenv("SDL_AUDIODRIVER"); chosen && *chosen)
        return true;
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server)
        return true;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        if (fs::exists(fs::path(runtime) / "pulse" / "native", ec) ||
            fs::exists(fs::path(runtime) / "pipewire-0", ec))
            return true;
    }
    // A missing or unreadable folder sets ec instead of throwing, which ends the loop and gives
    // false.
    for (fs::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("pcm", 0) == 0)
            return true;
    return false;
}

}  // namespace backend
