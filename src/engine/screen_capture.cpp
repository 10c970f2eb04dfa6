/*
 * Keeps one process-wide pointer to the installed capture, without owning it.
 */
#include "engine/screen_capture.h"

namespace engine {

namespace {
ScreenCapture* g_capture = nullptr;
}

ScreenCapture* CurrentScreenCapture() {
    return g_capture;
}

void SetScreenCapture(ScreenCapture* capture) {
    g_capture = capture;
}

}  // namespace engine
