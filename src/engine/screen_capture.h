#pragma once
// Screen capture: a backend that draws installs one. Meant to be asked at the end of a
// frame, so the picture holds everything that frame shows.
#include <string>

namespace engine {

class ScreenCapture {
  public:
    virtual ~ScreenCapture() = default;
    // Writes what the screen shows as a PNG file; false when it cannot.
    virtual bool CapturePng(const std::string& path) = 0;
};

// The backend's capture, or null when nothing is drawn (headless runs).
ScreenCapture* CurrentScreenCapture();
void SetScreenCapture(ScreenCapture* capture);

}  // namespace engine
