#pragma once
// Runs a world in a desktop window: pointer input in, frames out, sound through the
// mixer, vibration on game pads. The header stays free of SDL so the app layer never
// sees it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/math.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {
class DrawList;
class World;
}  // namespace engine

namespace backend {

class PointerQueue;
class PulseBackdrop;
class SceneDrawer;
class SdlAudioOutput;
class SdlDesktop;
class SdlRumbleVibrator;
class SdlTextures;

class SdlBackend {
  public:
    struct Options {
        int width = 540;  // window size in window units; portrait like a phone
        int height = 960;
        std::string title = "Tile Trio";
        bool vsync = false;   // off: frames are paced by sleeping, which idles cheaper
        bool hidden = false;  // no visible window (automation)
        // Automatic takes SDL's software renderer where OpenGL itself is a software
        // rasteriser (a virtual display, a machine without a GPU): it draws only what
        // changed and keeps a rasteriser's threads and compiler out of the process.
        enum class Renderer { Automatic, Software, Accelerated };
        Renderer renderer = Renderer::Automatic;
        // What an earlier start found out about OpenGL; unknown makes Automatic look.
        std::optional<bool> softwareGl;
    };

    explicit SdlBackend(Options options);
    SdlBackend() : SdlBackend(Options{}) {}
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // False when no window could be made; Run then returns at once, and `error` says why.
    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    // Frames until the window closes, the world asks to quit or `keepRunning` says no
    // (checked before each frame; may be empty). While nothing on screen changes the loop
    // sleeps until an event, a task's timer or `World::Wake`, and at most a second;
    // a pulse on such a screen (Renderer::drawPulse) is drawn anew meanwhile, unstepped.
    void Run(engine::World& world, const std::function<bool()>& keepRunning = {});
    // Exactly `frames` frames (fewer if the window closes), paced like Run.
    void RunFrames(engine::World& world, int frames);
    // One frame: events, step, draw, pace. False once the window wants to close.
    bool Frame(engine::World& world);
    // A fresh world takes over the window as it stands: its size and full screen.
    void Adopt(engine::World& world);

    // Writes what the window shows now to a PNG file.
    bool CapturePng(const std::string& path);
    // Writes the next drawn frame to a PNG file.
    void RequestCapture(const std::string& path) { pendingCapture_ = path; }
    // Draws the next frame whole and writes, beside showing it, the texts it draws with the
    // pixels behind each (`path`, JSON; see text_backdrops.h) and the frame itself (`path`
    // with its extension made .png).
    void RequestTextBackdrops(const std::string& path);
    // Wakes a sleeping Run from any thread (not from a signal handler), as World::Wake does.
    static void Wake();
    // Draws the world as it stands now and writes that to a PNG file, without showing it:
    // the screen capture the game asks for at the end of a frame.
    bool CaptureWorld(const std::string& path);

    // Engine screen pixels (origin lower-left) of a point in window coordinates.
    engine::Vec2 WindowToScreen(float x, float y) const;
    // Window coordinates (origin upper-left) of a point in engine screen pixels.
    engine::Vec2 ScreenToWindow(engine::Vec2 screen) const;
    int outputWidth() const { return outputW_; }
    int outputHeight() const { return outputH_; }
    SDL_Window* window() const { return window_; }
    const char* rendererName() const;
    // Whether OpenGL is a software rasteriser, when this start had to find out; the caller
    // keeps it for the next start's `Options::softwareGl`.
    std::optional<bool> probedSoftwareGl() const { return probedSoftwareGl_; }
    // Whether frames go through SDL's software renderer into the window's surface.
    bool softwarePresent() const { return softwarePresent_; }
    long framesDrawn() const { return framesDrawn_; }
    long framesPresented() const { return framesPresented_; }
    // How often what lies below the pulses was drawn to be kept (PulseBackdrop).
    long pulseBackdropsKept() const;

  private:
    using Clock = std::chrono::steady_clock;
    void HandleEvent(engine::World& world, const SDL_Event& e);
    void HandleKey(engine::World& world, const SDL_Event& e);
    // The device's text input runs exactly while the game has a text entry open.
    void SyncTextInput(engine::World& world);
    void SetMinimized(engine::World& world, bool minimized);
    void SyncFullScreen(engine::World& world);
    void UpdateScreenSize(engine::World& world);
    // Draws what changed; true when more than pulses did.
    bool Draw(engine::World& world);
    // The frame again with its pulses moved on, the world not stepped.
    void DrawPulses(engine::World& world);
    // Puts the frame just built on screen, whole or where it differs from the one shown
    // (in its pulses alone, with `pulsesOnly`); false when nothing differs.
    bool Show(bool whole, bool pulsesOnly = false);
    double SecondsSinceStep() const;
    // Until the pulses on screen are due to be drawn anew; large without any.
    double SecondsUntilPulse(const engine::World& world) const;
    void Pace(const engine::World& world);
    // Nothing moved for a while: sleeps until an event, a task's timer, a pulse's next
    // frame or a short while. True when it woke for a pulse alone.
    bool IdleWait(const engine::World& world);
    bool SaveTarget(const std::string& path);
    // Draws the frame whole and writes what RequestTextBackdrops asked for.
    void DrawRecordingTexts(const std::string& path);

    Options options_;
    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlTextures> textures_;
    std::unique_ptr<SceneDrawer> drawer_;
    std::unique_ptr<PulseBackdrop> backdrop_;
    std::unique_ptr<SdlAudioOutput> audio_;
    std::unique_ptr<SdlRumbleVibrator> vibrator_;
    std::unique_ptr<SdlDesktop> desktop_;
    class WorldCapture;
    std::unique_ptr<WorldCapture> capture_;
    engine::World* world_ = nullptr;
    std::unique_ptr<PointerQueue> pointer_;
    std::unique_ptr<engine::DrawList> list_;
    // The frame on screen, to find what the next one changes.
    std::unique_ptr<engine::DrawList> shown_;
    std::optional<bool> probedSoftwareGl_;
    bool softwarePresent_ = false;
    // The world and its change count (World::changeCount) the frame on screen was built from.
    const engine::World* drawnWorld_ = nullptr;
    std::uint64_t drawnVersion_ = 0;
    int outputW_ = 0, outputH_ = 0;
    int windowW_ = 0, windowH_ = 0;
    std::string error_;
    bool fullScreen_ = false;  // what the game was last told
    bool quit_ = false;
    bool minimized_ = false;
    bool redraw_ = true;
    bool firstFrame_ = true;
    long primaryFinger_ = -1;
    bool mouseHeld_ = false;
    bool textInput_ = false;
    std::string pendingCapture_;
    std::string pendingTexts_;
    Clock::time_point last_{};
    Clock::time_point deadline_{};
    double frozenSeconds_ = 0;
    double sleptSeconds_ = 0;
    int quietFrames_ = 0;  // frames in a row that showed nothing new and asked for nothing
    long framesDrawn_ = 0;
    long framesPresented_ = 0;
};

}  // namespace backend
