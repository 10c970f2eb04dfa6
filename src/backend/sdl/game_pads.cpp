#include "backend/sdl/game_pads.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace backend {

namespace {

namespace fs = std::filesystem;

// The device manager's record of an input device: c<major>:<minor> in its folder, the
// numbers from the device's own `dev` file.
bool MarkedJoystick(const fs::path& device, const fs::path& records) {
    std::ifstream numbers(device / "dev");
    std::string dev;
    if (!(numbers >> dev))
        return false;
    std::ifstream record(records / ("c" + dev));
    for (std::string line; std::getline(record, line);)
        if (line == "E:ID_INPUT_JOYSTICK=1")
            return true;
    return false;
}

}  // namespace

bool GamePadLikely(const fs::path& inputDevices, const fs::path& deviceRecords) {
    std::error_code ec;
    if (!fs::is_directory(inputDevices, ec))
        return true;
    for (fs::directory_iterator it(inputDevices, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("js", 0) == 0)
            return true;
        if (name.rfind("event", 0) == 0 && MarkedJoystick(it->path(), deviceRecords))
            return true;
    }
    return false;
}

}  // namespace backend
