/*
 * Runs the game inside a browser page: it turns page events into game input, steps the world once
 * per animation frame and draws the result through WebGL. The free functions are C callbacks that
 * unpack an event and hand it to the WebBackend passed as user data. Pointer events wait in a
 * queue until Frame applies them just before the world's step, while keys and text are delivered
 * as they arrive. Drawing is skipped when the scene or the built list is unchanged, unless redraw_
 * was set by a key, text, a resize or a visibility change.
 */
#include "backend/web/web_backend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "backend/draw/pointer_queue.h"
#include "backend/draw/scene_drawer.h"
#include "backend/web/page_calls.h"
#include "backend/web/page_texture.h"
#include "backend/web/page_textures.h"
#include "backend/web/web_audio_output.h"
#include "backend/web/web_desktop.h"
#include "core/log.h"
#include "engine/draw_list.h"
#include "engine/text_entry.h"
#include "engine/world.h"
#include "platform/share_sheet.h"

namespace backend {

namespace {

// Longest step in seconds the world's clock takes in one frame; Frame passes the uncapped time
// beside it.
constexpr float kMaxStep = 0.1f;
constexpr const char* kCanvas = "#canvas";
enum PointerKind { kPress, kRelease, kMove };

WebBackend* Self(void* user) {
    return static_cast<WebBackend*>(user);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    // Only the main button presses and releases. Moves are let through whatever the button field
    // says.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE)
        return EM_FALSE;
    const int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kPress
                     : type == EMSCRIPTEN_EVENT_MOUSEUP ? kRelease
                                                        : kMove;
    Self(user)->OnPointer(kind, static_cast<float>(e->targetX), static_cast<float>(e->targetY));
    // Taking the press stops the browser's own reaction to it, such as starting a text selection.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnTouchEvent(int type, const EmscriptenTouchEvent* e, void* user) {
    // A cancelled touch falls into the last case and counts as a release, so a press cannot stay
    // held when the browser takes the finger away.
    const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? kPress
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? kMove
                                                          : kRelease;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that merely rest on the canvas. Without this test, lifting a
        // second finger would report a release for the first one too.
        if (!t.isChanged)
            continue;
        Self(user)->OnTouch(kind, t.identifier, static_cast<float>(t.targetX),
                            static_cast<float>(t.targetY));
    }
    // Taken here, the browser makes no mouse events of the touch and does not scroll.
    return EM_TRUE;
}

EM_BOOL OnWheelEvent(int, const EmscriptenWheelEvent* e, void* user) {
    // A notch is about 100 pixels of the page's scrolling; lines are three to a notch.
    double k = e->deltaMode == DOM_DELTA_PIXEL  ? 1.0 / 100
               : e->deltaMode == DOM_DELTA_LINE ? 1.0 / 3
                                                : 1;
    // The page counts down and right as positive, so the signs are turned: a deltaY of 100 pixels,
    // or of 3 lines, becomes -1 notch.
    Self(user)->OnWheel(static_cast<float>(-e->deltaX * k), static_cast<float>(-e->deltaY * k));
    return EM_TRUE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
    return Self(user)->OnKey(e->key, e->ctrlKey, e->altKey, e->repeat) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKeyPress(int, const EmscriptenKeyboardEvent* e, void* user) {
    // Characters pressed with a modifier are shortcuts, not typing.
    if (e->ctrlKey || e->altKey || e->metaKey)
        return EM_FALSE;
    Self(user)->OnText(e->key);
    return EM_FALSE;
}

EM_BOOL OnResizeEvent(int, const EmscriptenUiEvent*, void* user) {
    Self(user)->OnResize();
    return EM_FALSE;
}

EM_BOOL OnVisibilityEvent(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    Self(user)->OnVisibility(e->hidden != 0);
    return EM_FALSE;
}

void FrameCallback(void* user) {
    Self(user)->Frame();
}

}  // namespace

// Without WebGL the constructor returns early, leaving the drawer, audio and desktop null and no
// callback registered; Frame and the destructor both allow for that.
WebBackend::WebBackend(engine::World& world)
    : world_(world),
      pointer_(std::make_unique<PointerQueue>()),
      list_(std::make_unique<engine::DrawList>()) {
    drawing_ = tt_gl_init() != 0;
    if (!drawing_) {
        core::Log::Error("This browser has no WebGL 2: the game cannot draw");
        return;
    }
    textures_ = std::make_unique<PageTextures>();
    drawer_ = std::make_unique<SceneDrawer>(*textures_);
    audio_ = std::make_unique<WebAudioOutput>();
    if (audio_->available())
        engine::SetAudioOutput(audio_.get());
    else
        core::Log::Info("No Web Audio: the game stays silent");
    // No vibration motor and no share sheet: those stay uninstalled, and the game asks first.
    desktop_ = std::make_unique<WebDesktop>();
    platform::SetLinkHandler(desktop_.get());
    platform::SetClipboard(desktop_.get());

    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, OnMouse);
    // Releases and moves outside the canvas still end a press that began on it.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_FALSE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, OnTouchEvent);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, OnTouchEvent);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, OnTouchEvent);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, OnTouchEvent);
    emscripten_set_wheel_callback(kCanvas, this, EM_FALSE, OnWheelEvent);
    // Keys are heard on the window because a canvas does not take keyboard focus by itself.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKeyDown);
    emscripten_set_keypress_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKeyPress);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResizeEvent);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityEvent);
    // Gives the world its screen size before the first step.
    OnResize();
}

// Each global hook is cleared only if it still points at this object's own service, so one
// installed later by someone else stays in place.
WebBackend::~WebBackend() {
    if (audio_ && engine::CurrentAudioOutput() == audio_.get())
        engine::SetAudioOutput(nullptr);
    if (desktop_ && platform::CurrentLinkHandler() == desktop_.get())
        platform::SetLinkHandler(nullptr);
    if (desktop_ && platform::CurrentClipboard() == desktop_.get())
        platform::SetClipboard(nullptr);
}

// Page coordinates are CSS pixels from the top left, screen ones are canvas pixels from the bottom
// left. With an 800 x 600 page area and a 1600 x 1200 canvas, (200, 150) becomes (400, 900);
// ScreenToPage turns it back.
engine::Vec2 WebBackend::PageToScreen(float x, float y) const {
    return {x * static_cast<float>(outputW_) / cssW_,
            static_cast<float>(outputH_) - y * static_cast<float>(outputH_) / cssH_};
}

engine::Vec2 WebBackend::ScreenToPage(engine::Vec2 p) const {
    return {p.x * cssW_ / static_cast<float>(outputW_),
            (static_cast<float>(outputH_) - p.y) * cssH_ / static_cast<float>(outputH_)};
}

void WebBackend::OnPointer(int kind, float x, float y) {
    if (kind == kPress)
        mouseHeld_ = true;
    if (kind == kRelease) {
        // Releases come from the whole document, so one without a press on the canvas belongs to
        // something else on the page.
        if (!mouseHeld_)
            return;
        mouseHeld_ = false;
    }
    const auto k = kind == kPress     ? PointerQueue::Kind::Press
                   : kind == kRelease ? PointerQueue::Kind::Release
                                      : PointerQueue::Kind::Move;
    pointer_->Push(k, PageToScreen(x, y));
}

void WebBackend::OnTouch(int kind, long id, float x, float y) {
    // The first finger down is the pointer until it lifts; others are ignored.
    if (kind == kPress) {
        // -1 means no finger is followed. A held mouse button also blocks touches, so the queue
        // never gets two presses at once from both devices.
        if (primaryFinger_ >= 0 || mouseHeld_)
            return;
        primaryFinger_ = id;
        pointer_->Push(PointerQueue::Kind::Press, PageToScreen(x, y));
    } else if (id == primaryFinger_) {
        pointer_->Push(kind == kRelease ? PointerQueue::Kind::Release : PointerQueue::Kind::Move,
                       PageToScreen(x, y));
        if (kind == kRelease)
            primaryFinger_ = -1;
    }
}

void WebBackend::OnWheel(float notchesX, float notchesY) {
    // A scroll carries notches where the other kinds carry a position, so it is not converted.
    pointer_->Push(PointerQueue::Kind::Scroll, {notchesX, notchesY});
}

bool WebBackend::OnKey(const char* key, bool ctrl, bool alt, bool repeat) {
    const std::string_view k(key);
    engine::KeyCode code;
    if (k == "Enter")
        code = engine::KeyCode::Return;
    else if (k == "Escape")
        code = engine::KeyCode::Escape;
    else if (k == "Backspace")
        code = engine::KeyCode::Backspace;
    else if (k == "h" || k == "H")
        code = engine::KeyCode::H;
    else if (k == "F11")
        code = engine::KeyCode::F11;
    else if (k == "z" || k == "Z")
        code = engine::KeyCode::Z;
    else if (k == "q" || k == "Q")
        code = engine::KeyCode::Q;
    else
        return false;
    // Holding a key acts once, except Backspace, which goes on deleting. Repeats are still
    // reported as taken below, so the browser does not act on them either.
    if (!repeat || code == engine::KeyCode::Backspace)
        engine::DeliverKey(world_, code, {ctrl, alt});
    redraw_ = true;
    // The browser keeps its own meaning of other keys; these are the game's (Ctrl+Q would
    // close the browser's window, Backspace go back a page, F11 leave the page's full screen).
    return code != engine::KeyCode::H && code != engine::KeyCode::Z && code != engine::KeyCode::Q
               ? true
               : ctrl;
}

void WebBackend::OnText(const char* utf8) {
    // keypress carries the character of a printable key; named keys are longer words.
    const std::string_view text(utf8);
    // A first byte below 0x80 followed by more is a name such as "Enter"; a longer text starting
    // above it is a single non-ASCII character, as "é" with its two bytes.
    if (text.empty() || (text.size() > 1 && static_cast<unsigned char>(text[0]) < 0x80))
        return;
    if (engine::TextEntry::Visible(world_) == nullptr)
        return;
    engine::DeliverText(world_, text);
    redraw_ = true;
}

void WebBackend::OnResize() {
    struct {
        int w, h;
        float cssW, cssH;
    } size{};
    // The page call fills the struct through its address, so the order and types of the fields are
    // part of the agreement with it.
    tt_canvas_fit(&size);
    if (size.w == outputW_ && size.h == outputH_ && size.cssW == cssW_ && size.cssH == cssH_)
        return;
    // At least 1, since PageToScreen and ScreenToPage divide by these sizes.
    outputW_ = std::max(1, size.w);
    outputH_ = std::max(1, size.h);
    cssW_ = std::max(1.0f, size.cssW);
    cssH_ = std::max(1.0f, size.cssH);
    world_.screen.width = outputW_;
    world_.screen.height = outputH_;
    world_.screen.safeArea = {0, 0, static_cast<float>(outputW_), static_cast<float>(outputH_)};
    redraw_ = true;
}

void WebBackend::OnVisibility(bool hidden) {
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    // A hidden tab is the game sent to the background: it saves and holds.
    if (world_.application.isPaused != hidden)
        world_.SetApplicationPaused(hidden);
    // Comes after the pause, so that what the game saves on pausing is included; a hidden tab may
    // get no further frame to do it in.
    if (hidden)
        tt_persist_now();
    redraw_ = true;
}

void WebBackend::SyncFullScreen() {
    // When the game has asked for no change, the browser's state wins: if the player left full
    // screen with the browser's own key, both flags follow.
    if (world_.screen.fullScreen == fullScreen_) {
        EmscriptenFullscreenChangeEvent state{};
        if (emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS &&
            (state.isFullscreen != 0) != fullScreen_)
            world_.screen.fullScreen = fullScreen_ = state.isFullscreen != 0;
        return;
    }
    fullScreen_ = world_.screen.fullScreen;
    if (fullScreen_)
        // Granted only inside a key or pointer handler: deferred to the next one.
        emscripten_request_fullscreen(kCanvas, EM_TRUE);
    else
        emscripten_exit_fullscreen();
}

void WebBackend::Run(std::function<void()> afterFrame) {
    afterFrame_ = std::move(afterFrame);
    last_ = emscripten_get_now();
    // A rate of 0 ties frames to the browser's animation frames, and EM_FALSE makes this call
    // return at once. The backend must therefore outlive Run, as later frames hold a bare pointer
    // to it.
    emscripten_set_main_loop_arg(FrameCallback, this, 0, EM_FALSE);
}

void WebBackend::Frame() {
    const double start = emscripten_get_now();
    const double real = (start - last_) / 1000.0;
    // Updated before the early return, so time spent paused is not counted in the first frame
    // afterwards.
    last_ = start;
    if (!drawing_ || (world_.application.isPaused && !world_.application.runInBackground))
        return;
    // The canvas follows the page's layout, which may change without a window resize.
    OnResize();
    // The very first frame has no meaningful elapsed time and takes 1/60 s. Later, a gap of 250 ms
    // steps the world by 0.1 while the real time passed along stays 0.25.
    const float dt =
        world_.time.frameCount == 0 ? 1.0f / 60 : std::min(static_cast<float>(real), kMaxStep);
    pointer_->Apply(world_.input);
    world_.Step(dt, static_cast<float>(real));
    // After the step, so a full-screen change made by the game is acted on in the same frame.
    SyncFullScreen();
    Draw();
    lastFrameMs_ = emscripten_get_now() - start;
    if (afterFrame_)
        afterFrame_();
}

// Two filters save work: an unchanged scene version avoids building the list, and an equal
// fingerprint avoids submitting it. framesDrawn_ counts the builds and framesPresented_ the
// submissions.
void WebBackend::Draw() {
    const std::uint64_t version = SceneDrawer::SceneVersion(world_);
    // A pulse moves while the world stands still; what has just stopped moving is put in its
    // drawing order by one more frame.
    if (!redraw_ && version == drawnVersion_ && !drawer_->pulsing() && !drawer_->still().settling())
        return;
    drawnVersion_ = version;
    drawer_->Build(world_, outputW_, outputH_, *list_);
    ++framesDrawn_;
    const std::uint64_t fp = list_->Fingerprint();
    if (!redraw_ && fp == lastFingerprint_)
        return;
    lastFingerprint_ = fp;
    // Cleared only once the list is really going to the canvas, so a forced redraw cannot be lost
    // to either early return.
    redraw_ = false;
    tt_gl_begin(outputW_, outputH_);
    Submit(*list_);
    ++framesPresented_;
    tt_first_frame();
}

}  // namespace backend
