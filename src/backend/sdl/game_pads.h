#pragma once

#include <filesystem>

namespace backend {

// Whether a game pad may be plugged in: a joystick node of the kernel's (js0, js1, ...), or
// an input device the device manager marks as a joystick, which is what SDL itself goes by.
// Starting SDL's game controllers to find out maps their device libraries and tables (over
// half a MiB) in a game that most often has no pad, so the vibrator asks this first. True
// where the system offers no way to tell: SDL is asked then. The folders are the system's
// (the kernel's input devices, the device manager's records) but for tests.
bool GamePadLikely(const std::filesystem::path& inputDevices = "/sys/class/input",
                   const std::filesystem::path& deviceRecords = "/run/udev/data");

}  // namespace backend
