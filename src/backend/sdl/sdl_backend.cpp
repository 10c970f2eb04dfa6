#include "backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "backend/draw/pointer_queue.h"
#include "backend/draw/scene_drawer.h"
#include "backend/sdl/gpu_texture.h"
#include "backend/sdl/pulse_backdrop.h"
#include "backend/sdl/sdl_audio_output.h"
#include "backend/sdl/sdl_desktop.h"
#include "backend/sdl/sdl_rumble_vibrator.h"
#include "backend/sdl/sdl_textures.h"
#include "backend/sdl/text_backdrops.h"
#include "core/log.h"
#include "engine/audio.h"
#include "engine/screen_capture.h"
#include "engine/text_entry.h"
#include "engine/world.h"
#include "platform/file_io.h"
#include "platform/share_sheet.h"
#include "platform/vibrator.h"

namespace backend {

// Hands the engine's capture requests to the backend. The pointer is not owned; the backend
// destroys this object in its own destructor, so it cannot outlive its target.
class SdlBackend::WorldCapture : public engine::ScreenCapture {
  public:
    explicit WorldCapture(SdlBackend* backend) : backend_(backend) {}
    bool CapturePng(const std::string& path) override { return backend_->CaptureWorld(path); }

  private:
    SdlBackend* backend_;
};

namespace {
// A stall (a debugger, a dragged window) must not become one giant game step.
constexpr float kMaxStep = 0.1f;
constexpr int kDefaultFrameRate = 60;
// A still screen sleeps only after this many frames without input or change, so a reaction
// a frame or two after a tap is never held up.
constexpr int kQuietFramesBeforeSleep = 10;
// A frame asked for (a transfer in flight) wants the next frame, and its answer a few more to
// show what it brings, not the whole wait of a tap's reaction.
constexpr int kFramesAfterRequest = 3;
// The longest sleep: what polls without telling (a condition a task waits for, a pump's
// interval) is looked at this often. The game's own waits are timers or events, so this is
// a safety net, not a pace.
constexpr double kLongestSleep = 1.0;

// Zero until the constructor registers it, once per process. Registration yields the largest
// Uint32 when no event numbers are left, and then no wake handler is installed.
Uint32 g_wakeEvent = 0;
// The event carries nothing: its arrival alone ends a wait in SDL_WaitEventTimeout. SDL_PushEvent
// may be called from other threads, so a wake can come from outside the main loop.
void PushWakeEvent() {
    SDL_Event e{};
    e.type = g_wakeEvent;
    SDL_PushEvent(&e);
}

// An empty variable counts as unset.
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Drivers that show a window to a person. Any other one (a framebuffer console, an
// off-screen driver nobody asked for) would run the game where nobody sees it.
bool ShowsWindows(const char* driver) {
    static constexpr const char* kShown[] = {"x11", "wayland", "windows", "cocoa"};
    for (const char* d : kShown)
        if (driver && std::strcmp(driver, d) == 0)
            return true;
    return false;
}

// Whether OpenGL here draws on the processor (Mesa's llvmpipe, softpipe, swrast); no
// OpenGL at all counts as software too.
bool ProbeSoftwareGl() {
    // A context needs a window, so a hidden one of a single pixel is made and destroyed here.
    // SDL's video must already be running.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe)
        return true;
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        // Written out here, and the function fetched at run time, so that no OpenGL header or
        // library is needed to build.
        constexpr unsigned kGlRenderer = 0x1F01;
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        // The text belongs to the context, so it is copied into name before the context is
        // deleted.
        if (const unsigned char* text = getString ? getString(kGlRenderer) : nullptr)
            name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    core::Log::Info("OpenGL renderer: {0}", name.empty() ? "none" : name);
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (name.find(software) != std::string::npos)
            return true;
    // An empty name means no context or no answer, and counts as software.
    return name.empty();
}

// The probe runs in a child process, so OpenGL's software rasteriser (LLVM and a thread per
// core, tens of MiB) never loads into the game itself. The child is started before SDL starts
// here (it must share no display connection with the game) and runs while the window opens.
class GlProbe {
  public:
    GlProbe() {
        int fds[2];
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0 || pipe(fds) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            close(fds[0]);
            char answer = '?';
            if (SDL_Init(SDL_INIT_VIDEO) == 0)
                answer = ProbeSoftwareGl() ? 's' : 'h';
            const ssize_t written = write(fds[1], &answer, 1);
            _exit(written == 1 ? 0 : 1);
        }
        close(fds[1]);
        answer_ = fds[0];
    }
    ~GlProbe() { Answer(); }
    GlProbe(const GlProbe&) = delete;
    GlProbe& operator=(const GlProbe&) = delete;

    // Whether OpenGL here is software; empty when the child gave no answer in time.
    std::optional<bool> Answer() {
        constexpr int kPatienceMs = 5000;
        if (answer_ < 0)
            return result_;
        char answer = '?';
        if (child_ > 0) {
            pollfd ready{answer_, POLLIN, 0};
            if (poll(&ready, 1, kPatienceMs) != 1 || read(answer_, &answer, 1) != 1)
                answer = '?';
            if (answer == '?')
                kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        close(answer_);
        answer_ = -1;
        if (answer != '?')
            result_ = answer == 's';
        return result_;
    }

  private:
    pid_t child_ = -1;
    int answer_ = -1;
    std::optional<bool> result_;
};

}  // namespace

SdlBackend::SdlBackend(Options options) : options_(std::move(options)) {
    pointer_ = std::make_unique<PointerQueue>();
    list_ = std::make_unique<engine::DrawList>();
    shown_ = std::make_unique<engine::DrawList>();
    // Touch is read from finger events; synthesised mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    const bool driverChosen = Set("SDL_VIDEODRIVER");
    if (!driverChosen && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        error_ = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return;
    }
    using Renderer = Options::Renderer;
    std::optional<GlProbe> probe;
    if (options_.renderer == Renderer::Automatic && !options_.softwareGl)
        probe.emplace();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return;
    }
    sdlStarted_ = true;
    if (g_wakeEvent == 0)
        g_wakeEvent = SDL_RegisterEvents(1);
    if (!driverChosen && !ShowsWindows(SDL_GetCurrentVideoDriver())) {
        error_ = std::string("no display to open a window on (only the '") +
                 SDL_GetCurrentVideoDriver() + "' video driver is available)";
        return;
    }
    if (TTF_Init() != 0)
        core::Log::Warning("Cannot start fonts: {0}", TTF_GetError());

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options_.width, options_.height, flags);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return;
    }
    bool software = options_.renderer == Renderer::Software;
    if (probe)
        probedSoftwareGl_ = probe->Answer();
    if (options_.renderer == Renderer::Automatic)
        software = options_.softwareGl.value_or(probedSoftwareGl_.value_or(true));
    Uint32 vsync = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!software)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer_) {
        // The window's pixels in plain memory, not in a texture of the accelerated renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Each call drawn as it comes: a batched renderer keeps the commands and vertices of
        // the largest frame it ever queued (the whole board painted into the still layer,
        // near 2 MiB), and drawing on the processor gains nothing from batches.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        softwarePresent_ = renderer_ != nullptr;
    }
    if (!renderer_) {
        error_ = std::string("cannot draw in the window: ") + SDL_GetError();
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_);
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    // Typing goes to the game only while it has a field open.
    SDL_StopTextInput();
    textures_ = std::make_unique<SdlTextures>(renderer_);
    drawer_ = std::make_unique<SceneDrawer>(*textures_);
    backdrop_ = std::make_unique<PulseBackdrop>(renderer_, SDL_GetWindowPixelFormat(window_));
    audio_ = std::make_unique<SdlAudioOutput>();
    if (audio_->open())
        engine::SetAudioOutput(audio_.get());
    vibrator_ = std::make_unique<SdlRumbleVibrator>();
    platform::SetVibrator(vibrator_.get());
    desktop_ = std::make_unique<SdlDesktop>();
    platform::SetLinkHandler(desktop_.get());
    platform::SetClipboard(desktop_.get());
    capture_ = std::make_unique<WorldCapture>(this);
    engine::SetScreenCapture(capture_.get());
}

SdlBackend::~SdlBackend() {
    if (engine::CurrentAudioOutput() == audio_.get())
        engine::SetAudioOutput(nullptr);
    audio_.reset();
    if (platform::CurrentVibrator() == vibrator_.get())
        platform::SetVibrator(nullptr);
    vibrator_.reset();
    if (platform::CurrentLinkHandler() == desktop_.get())
        platform::SetLinkHandler(nullptr);
    if (platform::CurrentClipboard() == desktop_.get())
        platform::SetClipboard(nullptr);
    desktop_.reset();
    if (engine::CurrentScreenCapture() == capture_.get())
        engine::SetScreenCapture(nullptr);
    capture_.reset();
    backdrop_.reset();
    drawer_.reset();
    textures_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (sdlStarted_) {
        IMG_Quit();
        if (TTF_WasInit())
            TTF_Quit();
        SDL_Quit();
    }
}

long SdlBackend::pulseBackdropsKept() const {
    return backdrop_ ? backdrop_->keeps() : 0;
}

const char* SdlBackend::rendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0)
        return "none";
    return info.name;
}

// Also turns y over, since the game counts it upwards from the bottom. With a window of 800x600
// and an output of 1600x1200, (100, 50) becomes (200, 1100).
engine::Vec2 SdlBackend::WindowToScreen(float x, float y) const {
    // On high-density displays the window's units are not the output's pixels.
    float sx = windowW_ > 0 ? static_cast<float>(outputW_) / static_cast<float>(windowW_) : 1;
    float sy = windowH_ > 0 ? static_cast<float>(outputH_) / static_cast<float>(windowH_) : 1;
    return {x * sx, static_cast<float>(outputH_) - y * sy};
}

// The inverse of WindowToScreen: with the same sizes, (200, 1100) goes back to (100, 50).
engine::Vec2 SdlBackend::ScreenToWindow(engine::Vec2 p) const {
    float sx = outputW_ > 0 ? static_cast<float>(windowW_) / static_cast<float>(outputW_) : 1;
    float sy = outputH_ > 0 ? static_cast<float>(windowH_) / static_cast<float>(outputH_) : 1;
    return {p.x * sx, (static_cast<float>(outputH_) - p.y) * sy};
}

// Refreshes both sizes together, because the coordinate conversions depend on their ratio. The
// world sees at least 1x1, so game code can divide by the size. What was drawn no longer fits, so
// a whole redraw is forced.
void SdlBackend::UpdateScreenSize(engine::World& world) {
    SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_);
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    world.screen.width = std::max(1, outputW_);
    world.screen.height = std::max(1, outputH_);
    world.screen.safeArea = {0, 0, static_cast<float>(world.screen.width),
                             static_cast<float>(world.screen.height)};
    redraw_ = true;
}

void SdlBackend::Adopt(engine::World& world) {
    if (!renderer_)
        return;
    UpdateScreenSize(world);
    world.screen.fullScreen = fullScreen_;
    drawnWorld_ = nullptr;
    quietFrames_ = 0;
    if (g_wakeEvent != static_cast<Uint32>(-1))
        world.SetWakeHandler(&PushWakeEvent);
}

void SdlBackend::Wake() {
    if (g_wakeEvent != 0 && g_wakeEvent != static_cast<Uint32>(-1))
        PushWakeEvent();
}

// Several window events can report the same state, so repeats are dropped. The world is told only
// if its pause state really differs.
void SdlBackend::SetMinimized(engine::World& world, bool minimized) {
    if (minimized_ == minimized)
        return;
    minimized_ = minimized;
    if (world.application.isPaused != minimized)
        world.SetApplicationPaused(minimized);
}

// The game asks through `fullScreen`; the window manager may also change it (a title-bar
// button), which the game then reads back.
void SdlBackend::SyncFullScreen(engine::World& world) {
    // Three values meet here: what the world asks for, what was last agreed (fullScreen_) and what
    // the window is. A world that differs from the agreed value is a request and wins over a
    // change made by the window manager.
    const bool actual = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (world.screen.fullScreen != fullScreen_) {
        if (SDL_SetWindowFullscreen(
                window_, world.screen.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            core::Log::Warning("Cannot change full screen: {0}", SDL_GetError());
        UpdateScreenSize(world);
    } else if (actual != fullScreen_) {
        world.screen.fullScreen = actual;
    }
    // Stored even if the change failed: the next call then finds the window differing from it and
    // gives the real state back to the game.
    fullScreen_ = world.screen.fullScreen;
}

void SdlBackend::HandleEvent(engine::World& world, const SDL_Event& e) {
    // Mere pointer movement and wake events do not count as activity, so they do not keep a still
    // screen from sleeping. They still end a wait, and a frame runs for them.
    if (e.type != g_wakeEvent && e.type != SDL_MOUSEMOTION)
        quietFrames_ = 0;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateScreenSize(world);
                    break;
                // Minimised is a desktop's background: progress is saved and the game
                // holds still. Losing the focus to another window is not: play goes on.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    SetMinimized(world, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    SetMinimized(world, false);
                    redraw_ = true;
                    break;
                // Whatever covered the window took its pixels: draw them again.
                case SDL_WINDOWEVENT_EXPOSED:
                    redraw_ = true;
                    break;
                default:
                    break;
            }
            break;

        // These pause the world directly and leave minimized_ alone, which follows window events
        // only.
        case SDL_APP_DIDENTERBACKGROUND:
            if (!world.application.isPaused)
                world.SetApplicationPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (world.application.isPaused)
                world.SetApplicationPaused(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL made up from touches are dropped here too, and only the left
            // button acts as the pointer.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;
            // While this is set, a finger going down is ignored, so the two devices cannot both
            // hold the one pointer.
            mouseHeld_ = true;
            pointer_->Push(
                PointerQueue::Kind::Press,
                WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;
            mouseHeld_ = false;
            pointer_->Push(
                PointerQueue::Kind::Release,
                WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            pointer_->Push(
                PointerQueue::Kind::Move,
                WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            // A flipped wheel reports its values with the sign reversed; multiplying by -1 turns
            // them back.
            float k = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            pointer_->Push(PointerQueue::Kind::Scroll,
                           {e.wheel.preciseX * k, e.wheel.preciseY * k});
            break;
        }
        case SDL_KEYDOWN:
            HandleKey(world, e);
            break;
        case SDL_TEXTINPUT:
            engine::DeliverText(world, e.text.text);
            // Forces a whole draw, so the typed text does not depend on the fingerprint noticing
            // it.
            redraw_ = true;
            break;
        case SDL_TEXTEDITING:
            engine::DeliverComposition(world, e.edit.text, e.edit.start);
            redraw_ = true;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // The first finger down is the pointer; others are ignored until it lifts.
            long id = static_cast<long>(e.tfinger.fingerId);
            // Finger positions run from 0 to 1 with y downwards. On an 800x600 output, (0.25,
            // 0.25) becomes (200, 450).
            engine::Vec2 at{e.tfinger.x * static_cast<float>(outputW_),
                            (1 - e.tfinger.y) * static_cast<float>(outputH_)};
            if (e.type == SDL_FINGERDOWN) {
                if (primaryFinger_ >= 0 || mouseHeld_)
                    break;
                primaryFinger_ = id;
                pointer_->Push(PointerQueue::Kind::Press, at);
            } else if (id == primaryFinger_) {
                bool up = e.type == SDL_FINGERUP;
                pointer_->Push(up ? PointerQueue::Kind::Release : PointerQueue::Kind::Move, at);
                if (up)
                    primaryFinger_ = -1;
            }
            break;
        }
        default:
            break;
    }
}

// Delivers the few keys the game acts on; others return before reaching it. Characters for a text
// field come separately, through SDL_TEXTINPUT.
void SdlBackend::HandleKey(engine::World& world, const SDL_Event& e) {
    engine::KeyCode key;
    switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            key = engine::KeyCode::Return;
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            key = engine::KeyCode::Escape;
            break;
        case SDLK_BACKSPACE:
            key = engine::KeyCode::Backspace;
            break;
        case SDLK_h:
            key = engine::KeyCode::H;
            break;
        case SDLK_F11:
            key = engine::KeyCode::F11;
            break;
        case SDLK_z:
            key = engine::KeyCode::Z;
            break;
        case SDLK_q:
            key = engine::KeyCode::Q;
            break;
        default:
            return;
    }
    // Held keys repeat only where repeating means something: deleting.
    if (e.key.repeat && key != engine::KeyCode::Backspace)
        return;
    const Uint16 mod = e.key.keysym.mod;
    engine::DeliverKey(world, key, {(mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0});
}

// Runs after the step and acts only when a field has appeared or gone, so SDL's text input is not
// restarted each frame.
void SdlBackend::SyncTextInput(engine::World& world) {
    bool want = engine::TextEntry::Visible(world) != nullptr;
    if (want == textInput_)
        return;
    textInput_ = want;
    if (!want) {
        SDL_StopTextInput();
        return;
    }
    // The input method's candidate window opens beside the field.
    engine::Rect field = engine::TextEntry::FieldRect(outputW_, outputH_);
    // The field's y counts upwards, so its top edge is y plus height. With a 600-high window and
    // equal units, y 100 and height 40 give window rows 460 to 500.
    engine::Vec2 topLeft = ScreenToWindow({field.x, field.y + field.height});
    engine::Vec2 bottomRight = ScreenToWindow({field.x + field.width, field.y});
    SDL_Rect r{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
               static_cast<int>(bottomRight.x - topLeft.x),
               static_cast<int>(bottomRight.y - topLeft.y)};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

bool SdlBackend::Frame(engine::World& world) {
    if (!renderer_)
        return false;
    Clock::time_point now = Clock::now();
    if (firstFrame_) {
        firstFrame_ = false;
        UpdateScreenSize(world);
        last_ = now;
        deadline_ = now;
        if (g_wakeEvent != static_cast<Uint32>(-1))
            world.SetWakeHandler(&PushWakeEvent);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(world, e);
    if (quit_ || world.application.quitRequested)
        return false;

    now = Clock::now();
    double real = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    const int rate = world.application.targetFrameRate > 0 ? world.application.targetFrameRate
                                                           : kDefaultFrameRate;
    // Out of focus with background running off, the game holds still; its real clock
    // still moves and catches up on the next step.
    if (world.application.isPaused && !world.application.runInBackground) {
        frozenSeconds_ += real;
        SDL_WaitEventTimeout(nullptr, 100);
        last_ = Clock::now();
        frozenSeconds_ += std::chrono::duration<double>(last_ - now).count();
        deadline_ = last_;
        return true;
    }
    float realDt = static_cast<float>(real + frozenSeconds_);
    frozenSeconds_ = 0;
    float dt =
        framesDrawn_ == 0 && world.time.frameCount == 0
            ? 1.0f / static_cast<float>(rate)
            : std::min(static_cast<float>(real), kMaxStep + static_cast<float>(sleptSeconds_));
    sleptSeconds_ = 0;
    pointer_->Apply(world.input);
    vibrator_->Update();
    // Captures asked for during the step draw this world as it stands.
    world_ = &world;
    world.Step(dt, realDt);
    world_ = nullptr;
    SyncTextInput(world);
    SyncFullScreen(world);
    const bool shown = Draw(world);
    const bool asked = world.TakeFrameRequest();
    if (shown)
        quietFrames_ = 0;
    else if (asked)
        quietFrames_ = std::min(quietFrames_, kQuietFramesBeforeSleep - kFramesAfterRequest);
    else
        ++quietFrames_;
    Pace(world);
    return !quit_ && !world.application.quitRequested;
}

bool SdlBackend::Draw(engine::World& world) {
    // Nothing that drawing reads has changed: the frame on screen is still right, but for
    // a pulse, which moves on at its own pace, and for what has just stopped moving, which
    // one more frame puts in its drawing order.
    const std::uint64_t version = SceneDrawer::SceneVersion(world);
    const bool asked = !pendingCapture_.empty() || !pendingTexts_.empty();
    if (!redraw_ && !asked && &world == drawnWorld_ && version == drawnVersion_ && !firstFrame_ &&
        !drawer_->still().settling()) {
        if (SecondsUntilPulse(world) <= 0)
            DrawPulses(world);
        return false;
    }
    drawnWorld_ = &world;
    drawnVersion_ = version;
    // Restoring the window draws it whole again.
    if (minimized_ && !asked)
        return false;
    drawer_->MarkTexts(!pendingTexts_.empty());
    drawer_->Build(world, outputW_, outputH_, *list_, SecondsSinceStep());
    ++framesDrawn_;
    return Show(redraw_ || asked);
}

double SdlBackend::SecondsSinceStep() const {
    return std::chrono::duration<double>(Clock::now() - last_).count();
}

double SdlBackend::SecondsUntilPulse(const engine::World& world) const {
    if (!drawer_->pulsing() || minimized_ || world.time.timeScale <= 0)
        return 1e9;
    return (drawer_->PulsesMoveAt() - world.time.time) / world.time.timeScale - SecondsSinceStep();
}

void SdlBackend::DrawPulses(engine::World& world) {
    // The world stands as it was stepped; only the pulses' clock runs on, so the frame on
    // screen with its pulses moved is the new one.
    *list_ = *shown_;
    const bool moved = drawer_->MovePulses(*list_, world, SecondsSinceStep());
    if (!moved)
        drawer_->Build(world, outputW_, outputH_, *list_, SecondsSinceStep());
    ++framesDrawn_;
    Show(redraw_, moved);
}

bool SdlBackend::Show(bool whole, bool pulsesOnly) {
    const std::vector<engine::DrawRect> changed = list_->ChangedSince(*shown_);
    // An unchanged frame is not drawn again: that is most of an idle game's cost.
    if (!whole && changed.empty())
        return false;
    redraw_ = false;
    if (softwarePresent_ && !whole) {
        // Only the changed pixels are drawn and sent to the display; where only pulses moved,
        // what lies below them comes from the pixels kept of it.
        std::vector<SDL_Rect> areas;
        const std::optional<SceneDrawer::PulseSpan> span =
            pulsesOnly ? drawer_->PulsesSpan({0, 0, outputW_, outputH_}) : std::nullopt;
        if (!span || !backdrop_->Draw(*list_, span->reach, span->firstVertex, changed, areas)) {
            backdrop_->Forget();
            SubmitAreas(*list_, renderer_, changed, areas);
        }
        SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size()));
    } else {
        backdrop_->Forget();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (!pendingTexts_.empty())
            DrawRecordingTexts(pendingTexts_);
        else
            Submit(*list_, renderer_);
        pendingTexts_.clear();
        if (!pendingCapture_.empty()) {
            SaveTarget(pendingCapture_);
            pendingCapture_.clear();
        }
        SDL_RenderPresent(renderer_);
    }
    std::swap(list_, shown_);
    ++framesPresented_;
    return true;
}

void SdlBackend::Pace(const engine::World& world) {
    // With no rate asked for, vsync sets the pace when the frame is presented.
    if (options_.vsync && world.application.targetFrameRate <= 0)
        return;
    const int rate = world.application.targetFrameRate > 0 ? world.application.targetFrameRate
                                                           : kDefaultFrameRate;
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    // Counted from the previous deadline, not from now, so small delays do not add up: at 60 a
    // second, a frame that runs 2 ms late is followed by a wait 2 ms shorter.
    deadline_ += period;
    Clock::time_point now = Clock::now();
    // Far behind (a slow frame): start counting again instead of rushing to catch up.
    if (deadline_ < now - period)
        deadline_ = now;
    if (deadline_ > now)
        std::this_thread::sleep_until(deadline_);
}

bool SdlBackend::IdleWait(const engine::World& world) {
    // Pulses may have been drawn since the world's last step: its clock is that far behind.
    const double sinceStep = SecondsSinceStep();
    double seconds = kLongestSleep - sinceStep;
    const double due = world.SecondsUntilTasksDue();
    if (due >= 0)
        seconds = std::min(seconds, due - sinceStep);
    const double pulse = SecondsUntilPulse(world);
    const bool forPulse = pulse < seconds;
    seconds = std::min(seconds, pulse);
    const int ms = static_cast<int>(seconds * 1000);
    if (ms <= 0)
        return forPulse;
    const Clock::time_point before = Clock::now();
    const bool woken = SDL_WaitEventTimeout(nullptr, ms) == 1;
    deadline_ = Clock::now();
    sleptSeconds_ += std::chrono::duration<double>(deadline_ - before).count();
    return forPulse && !woken;
}

void SdlBackend::Run(engine::World& world, const std::function<bool()>& keepRunning) {
    bool pulseOnly = false;
    while (ok()) {
        if (keepRunning && !keepRunning())
            break;
        // A capture asked for meanwhile wants a whole frame of its own.
        const bool asked = !pendingCapture_.empty() || !pendingTexts_.empty();
        if (pulseOnly && !asked)
            DrawPulses(world);
        else if (!Frame(world))
            break;
        pulseOnly = quietFrames_ >= kQuietFramesBeforeSleep && IdleWait(world);
    }
}

// Runs at most the given number of frames without the idle sleep, though each one is still paced.
void SdlBackend::RunFrames(engine::World& world, int frames) {
    for (int i = 0; i < frames && ok(); ++i)
        if (!Frame(world))
            break;
}

// Saves whatever the renderer holds at this moment, so the caller must have drawn and not yet
// presented. The surface has the output's size in pixels, which may exceed the window's.
bool SdlBackend::SaveTarget(const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                   s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok)
        core::Log::Warning("Cannot save screenshot {0}: {1}", path, SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

void SdlBackend::RequestTextBackdrops(const std::string& path) {
    if (!drawer_)
        return;
    // Texts drawn so far kept no coverage: they are rendered again for this frame.
    textures_->texts().KeepCoverage();
    pendingTexts_ = path;
}

void SdlBackend::DrawRecordingTexts(const std::string& path) {
    const std::vector<TextBackdrop> texts =
        DrawReadingTextBackdrops(*list_, drawer_->textMarks(), textures_->texts(), renderer_);
    std::filesystem::path picture(path);
    picture.replace_extension(".png");
    // The picture first: a reader that finds the record finds its frame too.
    if (!SaveTarget(picture.string()) ||
        !platform::AtomicWriteFile(
            path, TextBackdropsJson(texts, outputW_, outputH_, framesPresented_ + 1,
                                    picture.filename().string())))
        core::Log::Warning("Cannot write the text backdrops {0}", path);
}

// During a step this draws the world as it is now, into a list of its own so that shown_ still
// describes the screen. Nothing is presented, so the player does not see the picture. Outside a
// step there is no current world and the last frame is saved.
bool SdlBackend::CaptureWorld(const std::string& path) {
    if (!world_)
        return CapturePng(path);
    if (!renderer_)
        return false;
    engine::DrawList now;
    drawer_->Build(*world_, outputW_, outputH_, now);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Submit(now, renderer_);
    bool ok = SaveTarget(path);
    // The back buffer holds this picture now, not the last frame: draw the next one anew.
    redraw_ = true;
    return ok;
}

// Draws from shown_, so the file matches the screen even if the world has changed since.
// Presenting afterwards puts the same picture back on display.
bool SdlBackend::CapturePng(const std::string& path) {
    if (!renderer_)
        return false;
    // The back buffer is undefined after a present: draw the last frame again.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Submit(*shown_, renderer_);
    bool ok = SaveTarget(path);
    SDL_RenderPresent(renderer_);
    return ok;
}

}  // namespace backend
