// Opens a real window on a (virtual) display, draws the smoke scene, reads the pixels
// back and feeds real window events in.
//   tt_sdl_smoke OUTDIR               checks; exit code 0 when all pass
//   tt_sdl_smoke OUTDIR --idle S      runs a still scene S seconds and reports CPU use
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backend/sdl/sdl_backend.h"
#include "engine/audio.h"
#include "engine/text_entry.h"
#include "smoke_scene.h"

namespace {

// Runs the SDL backend in a real window, either to check its behaviour or to measure what it costs
// at rest. The checks build one scene and use it in turn for pictures, input, text entry, resizing
// and frame counts, each stage starting from the state the last one left. Events go into SDL's own
// queue and take effect in the frames run afterwards, and pictures are read back from PNG
// captures. A failed check is counted here and the run goes on; the count decides the exit code.
int g_failures = 0;

// Prints a line for passes as well as failures and returns either way, so code after a failed
// check still has to cope with what it found.
void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok)
        ++g_failures;
}

struct Rgb {
    int r, g, b;
};

// Owns the decoded surface, hence no copying: two owners would free it twice. A file that cannot
// be loaded leaves an empty picture of size 0 x 0, which the methods below accept.
class Picture {
  public:
    explicit Picture(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded) {
            // Brings any PNG into one layout, so At can take the channels out with fixed shifts.
            // The conversion makes a new surface, and the loaded one is freed separately.
            s_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(s_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return s_ != nullptr; }
    int width() const { return s_ ? s_->w : 0; }
    int height() const { return s_ ? s_->h : 0; }
    // (x, y) in pixels from the upper-left corner.
    Rgb At(int x, int y) const {
        // Outside the picture, or without one, the answer is -1 in each channel, a value no real
        // pixel has.
        if (!s_ || x < 0 || y < 0 || x >= s_->w || y >= s_->h)
            return {-1, -1, -1};
        // The pitch is in bytes and may be wider than the row, so the row step is pitch / 4 pixels
        // and not the width.
        auto p = static_cast<const Uint32*>(s_->pixels)[y * (s_->pitch / 4) + x];
        return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                static_cast<int>(p & 255)};
    }
    template <class Pred>
    int Count(int x0, int y0, int x1, int y1, Pred pred) const {
        // The right and lower edges are not included: 0 to 540 covers columns 0 to 539.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pred(At(x, y)))
                    ++n;
        return n;
    }

  private:
    SDL_Surface* s_ = nullptr;
};

std::string Str(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Turns the engine's 0 to 1 channels into 0 to 255 with rounding, so 0.22 becomes 56, and compares
// each one on its own. With the default tolerance 44 to 68 would pass. Alpha is not looked at.
bool Near(Rgb c, engine::Color want, int tolerance = 12) {
    auto ch = [&](int v, float w) {
        return std::abs(v - static_cast<int>(w * 255 + 0.5f)) <= tolerance;
    };
    return ch(c.r, want.r) && ch(c.g, want.g) && ch(c.b, want.b);
}

// SDL pixel (top-left origin) of a world point seen by the scene's camera.
SDL_Point Pixel(const engine::Camera& cam, engine::Vec3 world, int height) {
    // The engine counts rows from the bottom and SDL from the top: at height 960, row 0 becomes
    // 959 and row 959 becomes 0.
    engine::Vec3 s = cam.WorldToScreenPoint(world);
    return {static_cast<int>(s.x), height - 1 - static_cast<int>(s.y)};
}

// Takes SDL's window coordinates, with y growing downwards. The event waits in the queue until the
// next frames are run.
void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// Finger positions are fractions of the window from its upper-left corner, not pixels.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// Samples single pixels where the colour should be flat and counts pixels in a box where the exact
// place is not known, as with text and particles. Bounds are loose because tint and blending shift
// the colours, and each message carries the value found.
void CheckPicture(const Picture& pic, const smoke::Scene& s) {
    const int h = pic.height();
    const engine::Camera& cam = *s.camera;
    Check(pic.ok() && pic.width() == 540 && h == 960, "capture is 540 x 960");

    SDL_Point icon = Pixel(cam, {-1.5f, 2.04f, 0}, h);
    Rgb c = pic.At(icon.x, icon.y);
    Check(c.r > 180 && c.g < 80 && c.b < 80, "white tile shows its red icon " + Str(c));
    // To the left of the icon's centre and above it, so the sample falls on the bare face of the
    // tile.
    SDL_Point faceWhite = Pixel(cam, {-1.5f - 0.40f, 2.40f, 0}, h);
    c = pic.At(faceWhite.x, faceWhite.y);
    Check(c.r > 200 && c.g > 200 && c.b > 190, "white tile face is light " + Str(c));
    SDL_Point faceGreen = Pixel(cam, {-0.40f, 2.40f, 0}, h);
    c = pic.At(faceGreen.x, faceGreen.y);
    // The white face has a high green value too, so green must also lead red and blue by more than
    // 60 to count as a tint.
    Check(c.g > 200 && c.g > c.r + 60 && c.g > c.b + 60, "green tile face has the tint " + Str(c));
    SDL_Point greenIcon = Pixel(cam, {0, 2.04f, 0}, h);
    c = pic.At(greenIcon.x, greenIcon.y);
    Check(c.b > 120 && c.r < 60, "green tile shows its blue icon, tinted " + Str(c));
    SDL_Point faceGrey = Pixel(cam, {1.5f - 0.40f, 2.40f, 0}, h);
    c = pic.At(faceGrey.x, faceGrey.y);
    // The lower bound keeps a black pixel from passing as dimmed, and the small gap between red
    // and green keeps a tinted one out.
    Check(c.r < 160 && c.r > 90 && std::abs(c.r - c.g) < 20, "grey tile face is dimmed " + Str(c));
    // The farther tile's corner peeks out above the green one, not over it.
    SDL_Point behind = Pixel(cam, {0.5f + 0.30f, 2.5f + 0.42f, 0}, h);
    c = pic.At(behind.x, behind.y);
    Check(c.r > 200 && c.g > 200, "farther tile shows where nothing covers it " + Str(c));
    SDL_Point bg = Pixel(cam, {-2.6f, -3.5f, 0}, h);
    c = pic.At(bg.x, bg.y);
    Check(Near(c, smoke::kBackground), "background sprite is drawn behind " + Str(c));
    SDL_Point square = Pixel(cam, {-1.5f, -1, 0}, h);
    c = pic.At(square.x, square.y);
    Check(c.b > 180 && c.r < 80, "sprite shows its texture rectangle " + Str(c));
    SDL_Point ps = Pixel(cam, {1.5f, -1, 0}, h);
    // Particles move, so a box of 240 x 240 pixels is searched for yellow ones instead of one
    // fixed spot.
    int yellow = pic.Count(ps.x - 120, ps.y - 120, ps.x + 120, ps.y + 120,
                           [](Rgb p) { return p.r > 150 && p.g > 130 && p.b < 120; });
    Check(yellow > 30, "particles are drawn (" + std::to_string(yellow) + " px)");

    // Interface: bar at the top (100 px at this scale), half-filled bar at the bottom.
    c = pic.At(10, 50);
    Check(Near(c, smoke::kBar), "top bar has its colour " + Str(c));
    int white =
        pic.Count(0, 0, 540, 100, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; });
    Check(white > 300, "title text is drawn (" + std::to_string(white) + " px)");
    int whiteLeft = pic.Count(0, 0, 120, 100, [](Rgb p) { return p.r > 200 && p.g > 200; });
    Check(whiteLeft == 0, "centred title leaves the bar's left end clear");
    c = pic.At(100, 935);
    Check(Near(c, smoke::kProgress), "filled part of the progress bar " + Str(c));
    c = pic.At(440, 935);
    // A wider tolerance makes a check for absence stricter: some channel has to be more than 60
    // away from the filled colour.
    Check(!Near(c, smoke::kProgress, 60), "unfilled part of the progress bar " + Str(c));

    // The masked window spans x 170 to 370 and y 780 to 880; its child reaches 70 to 470.
    c = pic.At(270, 830);
    Check(Near(c, smoke::kMasked), "a masked image shows inside its mask " + Str(c));
    // The two boxes lie where the child would show if nothing cut it off. They stop 4 pixels short
    // of the mask at 166 and 374, which leaves room for soft edges, and the tolerance of 40 also
    // catches faint traces.
    int outside = pic.Count(60, 790, 166, 870, [](Rgb p) { return Near(p, smoke::kMasked, 40); }) +
                  pic.Count(374, 790, 480, 870, [](Rgb p) { return Near(p, smoke::kMasked, 40); });
    Check(outside == 0, "and nothing of it outside (" + std::to_string(outside) + " px)");
}

void CheckInput(backend::SdlBackend& backend, engine::World& world, const smoke::Scene& s) {
    auto& changes = s.recorder->changes;
    // The recorder keeps what it has seen, so each part clears it first and can then count from
    // zero.
    changes.clear();
    Check(backend.outputWidth() == 540 && backend.outputHeight() == 960, "output matches window");
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    backend.RunFrames(world, 1);
    // The engine's origin is at the bottom: 200 from the top of a window 960 high is 760.
    Check(changes.size() == 1 && changes[0].down && changes[0].at == engine::Vec2(100, 760),
          "mouse press reaches input with the origin at the lower left");
    PushMouse(SDL_MOUSEBUTTONUP, 300, 500);
    backend.RunFrames(world, 1);
    Check(changes.size() == 2 && !changes[1].down && changes[1].at == engine::Vec2(300, 460),
          "mouse release reaches input");

    // A click faster than a frame still gives a press frame and a release frame.
    changes.clear();
    PushMouse(SDL_MOUSEBUTTONDOWN, 50, 50);
    PushMouse(SDL_MOUSEBUTTONUP, 50, 50);
    // Two frames are run because the release is held back until the frame after the press; code
    // that polls once a frame would otherwise miss the click.
    backend.RunFrames(world, 2);
    Check(changes.size() == 2 && changes[0].down && !changes[1].down &&
              changes[1].frame == changes[0].frame + 1,
          "press and release within one frame land in consecutive frames");

    changes.clear();
    // In the window of 540 x 960 this is column 135 and 720 from the top, which is 240 from the
    // bottom.
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is not the pointer
    backend.RunFrames(world, 1);
    // The second finger lifts first, and that must not end the press held by finger 7. The release
    // is then expected at the place where finger 7 lifts, (270, 480).
    PushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    backend.RunFrames(world, 2);
    Check(changes.size() == 2 && changes[0].down && changes[0].at == engine::Vec2(135, 240) &&
              !changes[1].down && changes[1].at == engine::Vec2(270, 480),
          "first finger is the pointer");

    s.recorder->wheel = {};
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2;
    SDL_PushEvent(&wheel);
    // The queue has its own copy of the first event, so the structure can be used again. Both
    // turns fall into one frame and add up: 2 forwards and 1 flipped leave 1.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1;
    SDL_PushEvent(&wheel);
    backend.RunFrames(world, 1);
    Check(s.recorder->wheel == engine::Vec2(0, 1),
          "wheel turns reach input, a flipped wheel the other way round");

    s.recorder->pauses.clear();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    backend.RunFrames(world, 1);
    Check(!world.application.isPaused && s.recorder->pauses.empty(),
          "focus loss is not going to the background: play goes on");
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    backend.RunFrames(world, 1);
    // Read between the two window events, since restoring clears the flag again.
    bool paused = world.application.isPaused;
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    backend.RunFrames(world, 1);
    Check(paused && !world.application.isPaused &&
              s.recorder->pauses == std::vector<bool>{true, false},
          "minimising pauses the application and restoring resumes it");

    s.recorder->escapes = 0;
    // The plain z at the end shows that modifiers are looked at: with it in the queue, Ctrl+Z must
    // still count once. Only the escape count was reset before, so the other two counts need this
    // to be the first use of these keys on the scene.
    for (auto [sym, mod] : {std::pair{SDLK_z, KMOD_LCTRL}, std::pair{SDLK_ESCAPE, KMOD_NONE},
                            std::pair{SDLK_RETURN, KMOD_LALT}, std::pair{SDLK_z, KMOD_NONE}}) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = sym;
        key.key.keysym.mod = static_cast<Uint16>(mod);
        SDL_PushEvent(&key);
    }
    backend.RunFrames(world, 1);
    Check(s.recorder->ctrlZ == 1 && s.recorder->escapes == 1 && s.recorder->altReturn == 1,
          "keys reach the game with their modifiers");
    s.recorder->escapes = 0;
}

void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}

void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event has a small fixed text buffer, and the copy is cut to its size with the ending
    // zero kept.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
}

void CheckTextEntry(backend::SdlBackend& backend, engine::World& world, const smoke::Scene& s,
                    const std::string& folder) {
    // The Escape sent before a field opens sets the count to 1. It has to be still 1 after the
    // field is cancelled, which shows that the field took the second Escape for itself.
    s.recorder->escapes = 0;
    PushKey(SDLK_ESCAPE);
    backend.RunFrames(world, 1);
    Check(s.recorder->escapes == 1, "with no field open, Escape reaches the game");
    Check(!SDL_IsTextInputActive(), "text input is off while no field is open");

    engine::TextEntryOptions options;
    options.placeholder = "Enter Your Name";
    options.characterLimit = 4;
    auto entry = engine::TextEntry::Open(world, options);
    backend.RunFrames(world, 1);
    Check(SDL_IsTextInputActive(), "an open field turns text input on");
    PushText("Zo\xC3\xAB");
    // The limit of 4 counts characters, not bytes: the first three take 4 bytes in UTF-8, yet one
    // exclamation mark still fits and the second is dropped.
    PushText("!!");
    backend.RunFrames(world, 1);
    const std::string shot = folder + "/text-entry.png";
    backend.RequestCapture(shot);
    // A requested capture is written in the course of a frame, so one is run before the file is
    // opened.
    backend.RunFrames(world, 1);
    Picture pic(shot);
    engine::Rect field = engine::TextEntry::FieldRect(540, 960);
    // The field's rectangle has its origin at the lower left, so rows are taken from 960. The
    // sample is 12 pixels inside the right edge, away from the short text.
    Rgb c = pic.At(static_cast<int>(field.x + field.width - 12),
                   static_cast<int>(960 - field.Center().y));
    Check(c.r > 240 && c.g > 240 && c.b > 240, "the field is drawn in the window " + Str(c));
    // The dark letters are looked for in the left half of the field only, from its upper edge to
    // its lower one.
    int dark =
        pic.Count(static_cast<int>(field.x), static_cast<int>(960 - field.y - field.height),
                  static_cast<int>(field.x + field.width / 2), static_cast<int>(960 - field.y),
                  [](Rgb p) { return p.r < 90 && p.g < 90 && p.b < 90; });
    Check(dark > 40, "with the typed text in it (" + std::to_string(dark) + " px)");
    PushKey(SDLK_ESCAPE);
    backend.RunFrames(world, 1);
    Check(entry->status() == engine::TextEntryStatus::Canceled && s.recorder->escapes == 1,
          "Escape cancels the field before the game sees it");
    Check(entry->text() == "Zo\xC3\xAB!", "typing is kept up to the limit: " + entry->text());
    Check(!SDL_IsTextInputActive(), "and text input is off again");

    // A second field covers the other way to end: Return reports Done and keeps the text.
    entry = engine::TextEntry::Open(world, options);
    backend.RunFrames(world, 1);
    PushText("Al");
    PushKey(SDLK_RETURN);
    backend.RunFrames(world, 1);
    Check(entry->status() == engine::TextEntryStatus::Done && entry->text() == "Al",
          "Return ends the field as done");
}

void CheckResize(backend::SdlBackend& backend, engine::World& world) {
    SDL_SetWindowSize(backend.window(), 600, 800);
    // The window system may apply a new size some time later, so up to 30 frames are run until the
    // engine sees it. If it never does, the loop ends and the check reports it.
    for (int i = 0; i < 30 && world.screen.width != 600; ++i)
        backend.RunFrames(world, 1);
    Check(world.screen.width == 600 && world.screen.height == 800,
          "resizing the window resizes the engine screen (" + std::to_string(world.screen.width) +
              " x " + std::to_string(world.screen.height) + ")");
    // Puts back the size the run started with, waiting in the same way but without a check.
    SDL_SetWindowSize(backend.window(), 540, 960);
    for (int i = 0; i < 30 && world.screen.width != 540; ++i)
        backend.RunFrames(world, 1);
}

// Pixels that differ by more than rounding between the window as it stands and the frame
// on screen drawn whole; -1 when either cannot be read.
int DifferFromWhole(backend::SdlBackend& backend, const std::string& path) {
    // This surface belongs to the window and is not freed here. A converted copy is taken before
    // the capture below draws the frame whole, so it holds what the partial frames left.
    SDL_Surface* surface = SDL_GetWindowSurface(backend.window());
    SDL_Surface* shown =
        surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    const bool captured = shown && backend.CapturePng(path);
    Picture whole(path);
    // With -1 the loops are skipped and no pixel is touched. Callers ask for exactly 0, so an
    // unreadable window or capture fails their check.
    int differ = captured && whole.ok() ? 0 : -1;
    for (int y = 0; differ >= 0 && y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const Uint32 p = static_cast<const Uint32*>(shown->pixels)[y * (shown->pitch / 4) + x];
            const Rgb want = whole.At(x, y);
            const int r = static_cast<int>((p >> 16) & 255), g = static_cast<int>((p >> 8) & 255),
                      b = static_cast<int>(p & 255);
            // Up to 2 steps in a channel pass as rounding; a pixel counts once however many of its
            // channels are off.
            if (std::abs(r - want.r) > 2 || std::abs(g - want.g) > 2 || std::abs(b - want.b) > 2)
                ++differ;
        }
    }
    SDL_FreeSurface(shown);
    return differ;
}

// Drawn into the window's own pixels, a pulse's frames copy back what lies below it, kept
// once, and leave the window as drawing the frame whole would; a change below it is drawn
// and kept anew.
void CheckPulseFrames(backend::SdlBackend& backend, engine::World& world, const smoke::Scene& scene,
                      const std::string& folder, long pulses) {
    // With any other way of presenting there is no window surface to compare, so these checks are
    // left out, not failed.
    if (!backend.softwarePresent())
        return;
    const long kept = backend.pulseBackdropsKept();
    // At least one backdrop must have been kept, and at most one for every two pulse frames: 20
    // frames allow 10.
    Check(kept >= 1 && kept * 2 <= pulses,
          "what lies below the pulse is kept, not drawn for each of its frames (" +
              std::to_string(kept) + " of " + std::to_string(pulses) + ")");
    int differ = DifferFromWhole(backend, folder + "/pulse-whole.png");
    Check(differ == 0, "the window after a pulse's frames shows the frame drawn whole (" +
                           std::to_string(differ) + " px differ)");

    // The background lies below the pulse, so a stale copy would still show its old colour where
    // the pulse is drawn. The 600 ms that follow give the change time to be stepped and drawn.
    scene.background->SetColor({0.40f, 0.22f, 0.10f, 1});
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    backend.Run(world, [&] { return std::chrono::steady_clock::now() < until; });
    differ = DifferFromWhole(backend, folder + "/pulse-changed.png");
    Check(backend.pulseBackdropsKept() > kept && differ == 0,
          "a change below the pulse is kept anew, not covered by what was kept before (" +
              std::to_string(differ) + " px differ)");
}

int RunChecks(const std::string& folder) {
    engine::World world;
    world.application.targetFrameRate = 60;
    backend::SdlBackend::Options options;
    backend::SdlBackend backend(options);
    Check(backend.ok(), std::string("window and renderer open (") + backend.rendererName() + ")");
    // Without a window nothing below could run, so this is the one check that ends the run early.
    if (!backend.ok())
        return 1;
    Check(smoke::WriteAssets(folder), "assets written");
    smoke::Scene scene = smoke::Build(world, folder);

    // Lets the window's size reach the engine and gives the particles time to appear before the
    // first capture.
    backend.RunFrames(world, 20);
    Check(world.screen.width == 540 && world.screen.height == 960,
          "engine screen follows the window");
    const std::string requested = folder + "/requested.png";
    backend.RequestCapture(requested);
    backend.RunFrames(world, 1);
    {
        Picture pic(requested);
        CheckPicture(pic, scene);
    }
    const std::string direct = folder + "/capture.png";
    // Unlike the request above, this writes the file during the call and returns whether that
    // worked, so no frame is run in between.
    Check(backend.CapturePng(direct) && Picture(direct).ok(), "capture on demand writes a PNG");
    Check(!backend.CapturePng(folder + "/no/such/dir/x.png"),
          "capture into a missing folder fails");

    engine::AudioOutput* out = engine::CurrentAudioOutput();
    scene.sound->Play();
    // Runs the sound through two frames. Only the presence of an output is checked, not what is
    // heard.
    backend.RunFrames(world, 2);
    Check(out != nullptr, "audio output installed");

    CheckInput(backend, world, scene);
    CheckTextEntry(backend, world, scene, folder);
    CheckResize(backend, world);

    // A still scene is stepped but not drawn again.
    scene.particles->Stop();
    // Stopping ends the supply of particles, but those in flight still move. These frames let them
    // die out before the counters are read.
    backend.RunFrames(world, 40);
    long presented = backend.framesPresented();
    long drawn = backend.framesDrawn();
    backend.RunFrames(world, 30);
    // Both counters must stand still over 30 frames: framesDrawn shows that nothing was built,
    // framesPresented that nothing was shown.
    Check(backend.framesDrawn() == drawn && backend.framesPresented() == presented,
          "an unchanged frame is neither built nor presented again");
    engine::Transform& white = scene.white->transform();
    white.SetLocalPosition(white.localPosition() + engine::Vec3{0.5f, 0, 0});
    backend.RunFrames(world, 1);
    // Exactly one more: the move must be seen in the very next frame and must not cause extra
    // presents.
    Check(backend.framesPresented() == presented + 1, "a change is presented");

    // A pulse on a still screen is drawn anew while the game's steps stay few: between
    // them only the pulse moves.
    scene.icon->SetDrawPulse({0.8f, 0.1f});
    // These frames take in the start of the pulse, so that the counts below cover only its steady
    // running.
    backend.RunFrames(world, 12);
    const long steps = world.time.frameCount;
    presented = backend.framesPresented();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    // Runs by the clock and not by a number of frames, because the point is what is presented
    // between the game's steps.
    backend.Run(world, [&] { return std::chrono::steady_clock::now() < until; });
    const long pulses = backend.framesPresented() - presented;
    const long stepped = world.time.frameCount - steps;
    std::printf("     pulse: %ld frames presented, %ld steps\n", pulses, stepped);
    // Presented frames must be at least twice the steps: 20 frames allow 10 steps. The minimum of
    // 5 keeps a pulse that hardly moves from passing.
    Check(pulses >= 5 && stepped * 2 <= pulses, "a pulse is drawn between the game's steps");
    CheckPulseFrames(backend, world, scene, folder, pulses);

    std::printf("%s\n", g_failures == 0 ? "all passed" : "some checks failed");
    return g_failures == 0 ? 0 : 1;
}

// User and system time of the whole process, all threads together, in seconds. Only the difference
// between two calls is of use.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Measures and prints without judging: it returns 1 only if the window or the assets fail. The
// caller chooses moving particles or a still scene, and the software renderer or the default one.
int RunIdle(const std::string& folder, double seconds, bool animate, bool software) {
    engine::World world;
    world.application.targetFrameRate = 60;
    backend::SdlBackend::Options options;
    if (software)
        options.renderer = backend::SdlBackend::Options::Renderer::Software;
    backend::SdlBackend backend(options);
    if (!backend.ok() || !smoke::WriteAssets(folder))
        return 1;
    smoke::Scene scene = smoke::Build(world, folder);
    if (!animate)
        scene.particles->Stop();
    // Start-up work and the first frames stay out of the measurement, which begins with the
    // readings below.
    backend.RunFrames(world, 60);
    double cpu0 = CpuSeconds();
    long frames0 = world.time.frameCount, presented0 = backend.framesPresented();
    auto t0 = std::chrono::steady_clock::now();
    auto until = t0 + std::chrono::duration<double>(seconds);
    backend.Run(world, [&] { return std::chrono::steady_clock::now() < until; });
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double cpu = CpuSeconds() - cpu0;
    // The share is processor time over elapsed time: 0.3 s used in 10 s gives 3.0%. Work on
    // several threads can take it above 100%.
    std::printf(
        "renderer %s, %s scene: %.1f s, %ld frames (%.1f fps), %ld presented, CPU %.1f%% of one "
        "core\n",
        backend.rendererName(), animate ? "animated" : "still", wall,
        world.time.frameCount - frames0,
        static_cast<double>(world.time.frameCount - frames0) / wall,
        backend.framesPresented() - presented0, 100.0 * cpu / wall);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : "sdl_smoke_out";
    std::filesystem::create_directories(folder);
    // The first argument is the folder, so options start at the second. An --idle with no value
    // after it is passed over, and the checks run.
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--idle" && i + 1 < argc) {
            double seconds = std::atof(argv[i + 1]);
            bool animate = false, software = false;
            // The two switches are looked for only after the number of seconds, in either order.
            for (int j = i + 2; j < argc; ++j) {
                animate = animate || std::string(argv[j]) == "--animate";
                software = software || std::string(argv[j]) == "--software";
            }
            return RunIdle(folder, seconds, animate, software);
        }
    }
    return RunChecks(folder);
}
