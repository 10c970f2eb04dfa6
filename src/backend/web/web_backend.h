#pragma once
// Runs a world in a browser page: HTML5 input in (mouse, touch, keys, resize, visibility),
// frames out through WebGL on the page's canvas, sound through Web Audio. The browser calls
// each frame (requestAnimationFrame); a hidden page is the game in the background.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math.h"

namespace engine {
class DrawList;
class World;
}  // namespace engine

namespace backend {

class PointerQueue;
class SceneDrawer;
class PageTextures;
class WebAudioOutput;
class WebDesktop;

class WebBackend {
  public:
    explicit WebBackend(engine::World& world);
    ~WebBackend();
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // False when the page cannot draw (no WebGL 2).
    bool ok() const { return drawing_; }

    // Hands the frames to the browser; `afterFrame` runs after each (may be empty). Returns
    // at once: the browser calls from now on.
    void Run(std::function<void()> afterFrame);
    // One frame: step, draw.
    void Frame();

    // Engine screen pixels (origin lower-left) of a point in the canvas's CSS pixels.
    engine::Vec2 PageToScreen(float x, float y) const;
    // The canvas's CSS pixels (origin upper-left) of a point in engine screen pixels.
    engine::Vec2 ScreenToPage(engine::Vec2 screen) const;
    long framesDrawn() const { return framesDrawn_; }
    long framesPresented() const { return framesPresented_; }
    // Milliseconds the last frame's step and drawing took.
    double lastFrameMs() const { return lastFrameMs_; }

    // Event handlers, called from the page's callbacks.
    void OnPointer(int kind, float x, float y);
    void OnTouch(int kind, long id, float x, float y);
    void OnWheel(float notchesX, float notchesY);
    bool OnKey(const char* key, bool ctrl, bool alt, bool repeat);
    void OnText(const char* utf8);
    void OnResize();
    void OnVisibility(bool hidden);

  private:
    void SyncFullScreen();
    void Draw();

    engine::World& world_;
    bool drawing_ = false;
    std::unique_ptr<PageTextures> textures_;
    std::unique_ptr<SceneDrawer> drawer_;
    std::unique_ptr<WebAudioOutput> audio_;
    std::unique_ptr<WebDesktop> desktop_;
    std::unique_ptr<PointerQueue> pointer_;
    std::unique_ptr<engine::DrawList> list_;
    std::function<void()> afterFrame_;
    std::uint64_t lastFingerprint_ = 0;
    // The world's change count (World::changeCount) the frame on screen was built from.
    std::uint64_t drawnVersion_ = 0;
    int outputW_ = 0, outputH_ = 0;
    float cssW_ = 0, cssH_ = 0;
    bool redraw_ = true;
    bool hidden_ = false;
    bool fullScreen_ = false;
    bool mouseHeld_ = false;
    long primaryFinger_ = -1;
    double last_ = 0;
    long framesDrawn_ = 0;
    long framesPresented_ = 0;
    double lastFrameMs_ = 0;
};

}  // namespace backend
