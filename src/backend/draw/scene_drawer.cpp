/*
 * Turns one frame of the world into a draw list: the cameras by depth, then the canvases by
 * sorting order, then the text entry on top. Build drives this, and the drawing steps write
 * through out_, which is the caller's list or, for at most one camera a frame, a staging list that
 * the still layer composes into it. Tile looks, discs and resting shapes are painted into textures
 * and copied as quads, with painting in place as the fallback. Each renderer's record tells the
 * next build whether its piece can be copied. MovePulses, PulsesMoveAt and PulsesSpan work from
 * the marks the last Build left.
 */
#include "backend/draw/scene_drawer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "backend/draw/shapes.h"
#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/text_entry.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace backend {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kCornerSegments = 6;
// The tile's look: an ivory face on a darker body, lifted by a soft shadow.
constexpr Color kFace{0.99f, 0.97f, 0.92f, 1};
constexpr Color kBody{0.80f, 0.72f, 0.60f, 1};
// Multiplied by the alpha of the tint in use. Looks are painted with a white tint, so there the
// shadow is stored at 0.30 and fades with the tile through the quad's colour.
constexpr float kShadowAlpha = 0.30f;
// Texels per pixel of a picture drawn zero pixels wide: its smallest size, never its largest.
constexpr float kNothingShown = 1e9f;
// Sizes of a tile's look while it moves: four an octave, each drawn at most 19 % smaller.
constexpr float kLookStepsPerOctave = 4;
constexpr float kSmallestIconPixels = 8;
constexpr long kForgetLooksEvery = 256;

// Brightness scales the colour channels alone; the alpha is base times tint, so a brighter tile
// does not become more opaque. A brightness above 1 can take a channel past 1.
Color Tinted(Color base, Color tint, float brightness) {
    return {base.r * tint.r * brightness, base.g * tint.g * brightness,
            base.b * tint.b * brightness, base.a * tint.a};
}

// Alpha stays as it was, so shading a see-through colour does not change how much shows through
// it.
Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

float Distance(engine::DrawPoint a, engine::DrawPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Whether `c` and where it stands read as they did at the world's change count `at`.
bool SameSince(const engine::Component& c, std::uint64_t at) {
    // A stamp equal to `at` still counts as unchanged: `at` is the count noted when the renderer
    // was drawn, so what bore that stamp was already in the picture.
    if (c.changedAt() > at)
        return false;
    // A renderer's place on screen depends on its ancestors too, so moving a parent must spoil the
    // kept piece although the renderer itself was not touched.
    for (const engine::Entity* e = c.entity(); e; e = e->parent())
        if (e->placedAt() > at)
            return false;
    return true;
}

// Adds the shared material, whose change alters the look of its users without touching their own
// stamps. The cast picks the overload for components; without it the call would choose this same
// function and never end.
bool SameSince(const engine::Renderer& r, std::uint64_t at) {
    return SameSince(static_cast<const engine::Component&>(r), at) &&
           (!r.sharedMaterial() || r.sharedMaterial()->changedAt() <= at);
}

}  // namespace

// Starts with the per-frame state, since the caches and memos below are filled while drawing, and
// ends by looking up the pulsing quads in the finished list. `out` is cleared first and is held in
// out_ during the call only.
void SceneDrawer::Build(engine::World& world, int width, int height, engine::DrawList& out,
                        double secondsAhead) {
    textures_.BeginFrame();
    looks_.BeginFrame();
    discs_.BeginFrame();
    shapes_.BeginFrame();
    ++built_;
    // Now and then the tiles not drawn for a while are forgotten.
    if (built_ % kForgetLooksEvery == 0) {
        // The previous frame's records must survive, because the keeping test and the moving test
        // both read them. At build 512 a tile last drawn in build 511 stays and one last drawn in
        // 510 goes.
        std::erase_if(drawn_, [this](const auto& e) {
            return std::max(e.second.lookBuilt, e.second.built) + 1 < built_;
        });
        std::erase_if(shapeSeen_, [this](const auto& e) { return e.second.built + 1 < built_; });
    }
    // These memos hold textures handed out during one build. They start empty so that each build
    // asks the caches at least once for a texture before relying on it.
    lastAsked_ = {};
    asked_.fill(nullptr);
    askedCount_ = 0;
    keptPieces_ = 0;
    out_ = &out;
    // Pulses are drawn for a moment ahead of the world's clock, scaled as that clock is. With time
    // 10, 0.05 s ahead and a time scale of 0.5 the pulse is read at 10.025.
    pulseTime_ = world.time.time + secondsAhead * world.time.timeScale;
    clockRuns_ = world.time.timeScale > 0;
    pulsing_ = false;
    pulsed_ = 0;
    pulses_.clear();
    marks_.clear();
    width_ = static_cast<float>(width);
    height_ = static_cast<float>(height);
    out.Clear();
    // The still layer serves one camera a build: the first in depth order that qualifies takes it,
    // and later cameras draw straight into the list.
    stillTaken_ = false;
    std::vector<engine::Camera*> cameras = world.allCameras();
    // Lower depths are drawn first and so end up underneath. The sort is stable, so cameras of
    // equal depth keep the order the world lists them in from frame to frame.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](auto* a, auto* b) { return a->depth() < b->depth(); });
    for (engine::Camera* cam : cameras)
        if (cam->isActiveAndEnabled())
            DrawCamera(world, *cam);

    // The last camera may have left the clip at its own rectangle, so it goes back to the whole
    // surface before the canvases, which lie above the cameras' pictures.
    out.SetClip({0, 0, width, height});
    auto canvases = world.FindObjectsOfType<engine::Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](auto* a, auto* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (engine::Canvas* canvas : canvases)
        DrawCanvas(*canvas);
    if (const engine::TextEntry* entry = engine::TextEntry::Visible(world)) {
        out.SetClip({0, 0, width, height});
        DrawTextEntry(*entry);
    }
    textures_.EndFrame();
    out_ = nullptr;
    // Quads can be moved in place only if each pulsing draw left a mark. Two pulsing pictures and
    // one pulsing tile give pulsed_ 3 but two marks, so pulsesPlaced_ is false and MovePulses
    // refuses. Without a pulse it is false as well.
    pulsesPlaced_ = pulsing_ && pulsed_ == static_cast<int>(pulses_.size()) && PlacePulses(out);
}

// Finds where each marked quad landed in the finished list by comparing its four corners, since
// composing the still layer can put vertices at other indices than they had when drawn. One mark
// that is not found makes the whole result false.
bool SceneDrawer::PlacePulses(const engine::DrawList& list) {
    const std::vector<engine::DrawVertex>& v = list.vertices();
    for (PulseMark& mark : pulses_) {
        bool found = false;
        for (const engine::DrawList::Batch& b : list.batches()) {
            if (b.fill || b.texture != mark.texture)
                continue;
            // Steps by one vertex, not four: soft-edged outlines of other lengths may share the
            // batch, so a quad need not start at a multiple of four. The comparison can be exact
            // because the corners are the same floats that were given to Quad.
            for (int i = b.firstVertex; !found && i + 4 <= b.firstVertex + b.vertexCount; ++i) {
                found = true;
                for (int k = 0; found && k < 4; ++k)
                    found = v[static_cast<std::size_t>(i + k)].position.x == mark.corners[k].x &&
                            v[static_cast<std::size_t>(i + k)].position.y == mark.corners[k].y;
                if (found)
                    mark.vertex = static_cast<std::size_t>(i);
            }
            if (found)
                break;
        }
        if (!found)
            return false;
    }
    return true;
}

// Brings the pulses to a new moment by shifting vertices in a list that is already built. It
// returns false when the marks do not fit the list, and the caller then needs a new Build.
bool SceneDrawer::MovePulses(engine::DrawList& list, const engine::World& world,
                             double secondsAhead) {
    if (!pulsesPlaced_)
        return false;
    // All marks are checked before the first vertex moves, so a false return leaves the list and
    // the marks as they were. A list other than the one last built or moved here is caught by its
    // differing corners.
    const std::vector<engine::DrawVertex>& v = list.vertices();
    for (const PulseMark& mark : pulses_) {
        if (mark.vertex + 4 > v.size())
            return false;
        for (int k = 0; k < 4; ++k) {
            const engine::DrawPoint at = v[mark.vertex + static_cast<std::size_t>(k)].position;
            if (at.x != mark.corners[k].x || at.y != mark.corners[k].y)
                return false;
        }
    }
    const double time = world.time.time + secondsAhead * world.time.timeScale;
    pulseTime_ = time;
    for (PulseMark& mark : pulses_) {
        const float scale = mark.pulse.ScaleAt(time);
        // The corners already carry the scale they were last drawn at, so only the ratio is
        // applied. With the anchor at x 200, a corner at 242 and a scale going from 1.05 to 1.10,
        // the corner moves to 244: 40 pixels unscaled, times 1.10.
        const float k = scale / mark.scale;
        for (int i = 0; i < 4; ++i) {
            engine::DrawPoint& c = mark.corners[i];
            c = {mark.anchor.x + (c.x - mark.anchor.x) * k,
                 mark.anchor.y + (c.y - mark.anchor.y) * k};
            list.MoveVertex(mark.vertex + static_cast<std::size_t>(i), c);
        }
        // Remembered together with the moved corners; the next call divides by this scale, so a
        // stale one would make the pulse drift in size.
        mark.scale = scale;
    }
    return true;
}

// Draws the camera's background, then what it sees from far to near. When layered, each renderer's
// output becomes a span in staged_; spans of unchanged renderers are copied from the last frame's
// list, and the still layer composes the result into the real list.
void SceneDrawer::DrawCamera(engine::World& world, const engine::Camera& cam) {
    const engine::Rect& vr = cam.rect();
    // The camera's rectangle is in fractions of the surface measured from the bottom, while draw
    // rectangles run down from the top. On a surface 1000 high, y 0.1 with height 0.8 gives a top
    // of 1000 - 900 = 100 and a height of 800.
    engine::DrawRect clip{static_cast<int>(std::lround(vr.x * width_)),
                          static_cast<int>(std::lround(height_ - (vr.y + vr.height) * height_)),
                          static_cast<int>(std::lround(vr.width * width_)),
                          static_cast<int>(std::lround(vr.height * height_))};
    if (clip.w <= 0 || clip.h <= 0)
        return;
    // An opaque background covers the camera's rectangle, so the layer can stand for it.
    engine::DrawList* const direct = out_;
    const bool layered =
        !stillTaken_ && still_.usable() && cam.clearColor() && cam.backgroundColor().a >= 1;
    if (layered) {
        stillTaken_ = true;
        staged_.Clear();
        spans_.clear();
        out_ = &staged_;
        // The background is a span of its own at index 0, started before the clip and fill are
        // written, so the renderers' spans begin at index 1.
        spans_.push_back(StillLayer::Start(&cam, staged_));
    }
    out_->SetClip(clip);
    if (cam.clearColor()) {
        engine::DrawFRect r{static_cast<float>(clip.x), static_cast<float>(clip.y),
                            static_cast<float>(clip.w), static_cast<float>(clip.h)};
        if (cam.backgroundShade() > 0)
            FillGradient(*out_, r, ToDrawColor(cam.backgroundColor()),
                         ToDrawColor(Scaled(cam.backgroundColor(), 1 - cam.backgroundShade())));
        else
            out_->FillRect(r, ToDrawColor(cam.backgroundColor()));
    }

    const float camZ = cam.transform().position().z;
    // The pieces of the last frame serve again in a frame drawn alike, each while its renderer
    // reads what it read then.
    const std::uint64_t now = world.changeCount();
    // What a kept piece depends on besides its own renderer. The clock is part of it because
    // DrawScaleOf gives a pulsing renderer another size once time stops.
    const KeptFrame frame{&cam,
                          built_,
                          now,
                          static_cast<int>(width_),
                          static_cast<int>(height_),
                          world.screen.width,
                          world.screen.height,
                          clockRuns_};
    // Pieces are copied only from the build just before this one, drawn by the same unchanged
    // camera at the same sizes. A build in which this camera was not layered leaves keptFrame_
    // behind, and its build number then no longer fits.
    const bool keeping = layered && keptFrame_.built + 1 == built_ && keptFrame_.camera == &cam &&
                         keptFrame_.width == frame.width && keptFrame_.height == frame.height &&
                         keptFrame_.screenWidth == frame.screenWidth &&
                         keptFrame_.screenHeight == frame.screenHeight &&
                         keptFrame_.clockRuns == clockRuns_ && SameSince(cam, keptFrame_.at);
    std::vector<Item>& items = items_;
    items.clear();
    // Collects one renderer for sorting and decides whether its last piece may serve again. Layers
    // the camera does not render are left before a record is made for them.
    auto consider = [&](const engine::Renderer* r, int order, int kind, Item::What what) {
        const engine::Entity* e = r->entity();
        if (!cam.RendersLayer(e->layer()))
            return;
        // The item keeps this record's address while later renderers add theirs, so the container
        // must keep references valid on insertion, as the standard's node-based maps do.
        Drawn& d = drawn_[r];
        // d.span is an index into the last frame's spans, so the record must come from the build
        // just before; an older index would point at some other renderer's piece.
        const bool kept = keeping && d.span >= 0 && d.built + 1 == built_ && d.keepable &&
                          SameSince(*r, d.drawnAt);
        float z = kept ? d.z : r->transform().position().z;
        if (z < camZ)
            return;  // behind the camera
        // The item's position in the list serves as the last sort key, so no two items compare
        // equal.
        items.push_back({z, order, kind, items.size(), r, what, &d, kept});
    };
    for (auto* r : world.FindObjectsOfType<engine::MeshRenderer>())
        if (r->visible())
            consider(r, r->sortingOrder(), 0, Item::What::Tile);
    for (auto* r : world.FindObjectsOfType<engine::SpriteRenderer>())
        if (r->visible())
            consider(r, r->sortingOrder(), 0, Item::What::Sprite);
    // Particles carry no record and are redrawn each frame. With order 0 and kind 1 they lie over
    // renderers of order 0 at the same depth, but under those of order 1.
    for (auto* ps : world.FindObjectsOfType<engine::ParticleSystem>()) {
        if (!ps->particles().empty() && cam.RendersLayer(ps->entity()->layer())) {
            const float z = ps->transform().position().z;
            if (z >= camZ)
                items.push_back({z, 0, 1, items.size(), ps, Item::What::Particles, nullptr, false});
        }
    }
    // Far to near, as later quads cover earlier ones: z 5 is drawn before z 3. At one depth the
    // lower order comes first, then renderers before particles, then the order of collection. That
    // makes a total order, so the unstable std::sort cannot let overlapping items swap between
    // frames.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.z != b.z)
            return a.z > b.z;
        if (a.order != b.order)
            return a.order < b.order;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.sequence < b.sequence;
    });
    for (const Item& it : items) {
        bool moves = false;
        if (layered) {
            spans_.push_back(StillLayer::Start(it.component, staged_));
            // A pulsing renderer changes by itself between frames.
            moves = it.what != Item::What::Particles &&
                    static_cast<const engine::Renderer*>(it.component)->drawPulse().Moving() &&
                    clockRuns_;
            spans_.back().moves = moves;
        }
        auto* d = static_cast<Drawn*>(it.drawn);
        // An unchanged renderer is not enough: the quads of its kept piece point at textures, and
        // these must still be the ones the caches give out. AskAgain checks that, and a no sends
        // the renderer through the ordinary drawing below.
        const bool reused = it.kept && AskAgain(*d);
        if (reused) {
            // d->span still holds the last frame's index here; it must be used before it is
            // overwritten below.
            StillLayer::AppendPiece(layered_, layeredSpans_, static_cast<std::size_t>(d->span),
                                    staged_, scratch_);
            spans_.back().same = true;
            ++keptPieces_;
            // A copied tile does not pass through DrawTileLook, so its frame is noted here.
            // Otherwise its first step after a rest would not be seen as a move.
            if (d->sawLook)
                d->lookBuilt = built_;
        } else if (d) {
            // A renderer drawn afresh starts with a clean record. Image, DrawTileLook and
            // DrawShape fill it in or clear keepable while they draw.
            d->keepable = true;
            d->sawLook = false;
            d->imageCount = 0;
            d->hasLook = false;
        }
        if (d) {
            // The span started above is the newest one, so its index is size - 1. A moving
            // renderer, or one drawn outside the layer, gets -1, which makes the next frame draw
            // it anew.
            d->span = layered && !moves ? static_cast<int>(spans_.size()) - 1 : -1;
            d->built = built_;
            d->drawnAt = now;
            d->z = it.z;
        }
        if (reused)
            continue;
        // Names the record that the helpers write to. It is cleared after each item, so that
        // canvas graphics, which use DrawShape too, do not write into the last tile's record.
        current_ = d;
        switch (it.what) {
            case Item::What::Tile:
                DrawTile(cam, *static_cast<const engine::MeshRenderer*>(it.component));
                break;
            case Item::What::Sprite:
                DrawSprite(cam, *static_cast<const engine::SpriteRenderer*>(it.component));
                break;
            case Item::What::Particles:
                DrawParticles(cam, *static_cast<const engine::ParticleSystem*>(it.component));
                break;
        }
        current_ = nullptr;
    }
    if (layered) {
        // Composing writes to the real list, so out_ goes back first; the canvases then also draw
        // there and not into the staging list.
        out_ = direct;
        still_.Compose(staged_, spans_, clip, static_cast<int>(width_), static_cast<int>(height_),
                       *out_);
        // This frame's pieces become the ones the next frame copies from, in step with the span
        // indices just stored in the records. Swapping also lets the buffers be used again.
        std::swap(staged_, layered_);
        std::swap(spans_, layeredSpans_);
        keptFrame_ = frame;
    }
}

// Tells whether the textures in a kept piece are still current, by asking for the same pictures
// and look and comparing the pointers. It runs while current_ is null, so Image adds nothing to
// the record being checked.
bool SceneDrawer::AskAgain(const Drawn& d) {
    for (int i = 0; i < d.imageCount; ++i)
        if (!AskedNow(d.images[i].got) &&
            Image(*d.images[i].path, d.images[i].texelsPerPixel) != d.images[i].got)
            return false;
    if (!d.hasLook || (AskedNow(d.gotLook.blended) && (!d.lookAdded || AskedNow(d.gotLook.added))))
        return true;
    // Tiles at rest mostly share a look: asked once a frame.
    if (!lastAsked_.look || *lastAsked_.look != d.look || lastAsked_.lookAdded != d.lookAdded) {
        // Tiles are sorted by depth, not by look, so this memo catches runs of one look.
        // Alternating looks are caught by the noted textures, which AskedNow tested above.
        lastAsked_.look = &d.look;
        lastAsked_.lookAdded = d.lookAdded;
        lastAsked_.gotLook = looks_.Find(d.look, d.lookAdded);
        NoteAsked(lastAsked_.gotLook.blended);
        NoteAsked(lastAsked_.gotLook.added);
    }
    return lastAsked_.gotLook.blended == d.gotLook.blended &&
           lastAsked_.gotLook.added == d.gotLook.added;
}

// Open addressing with linear probing: returns the texture's slot, or the empty one where it would
// go. The top bits of the product are the start, so kAskedSlots must be a power of two above 1; 64
// slots would shift by 58 and give 0 to 63. The loop ends because NoteAsked leaves at least half
// the slots empty.
std::size_t SceneDrawer::AskedSlot(const engine::DrawTexture* texture) const {
    std::size_t slot = (reinterpret_cast<std::uintptr_t>(texture) >> 4) * 0x9E3779B97F4A7C15u >>
                       (64 - std::countr_zero(kAskedSlots));
    while (asked_[slot] && asked_[slot] != texture)
        slot = (slot + 1) % kAskedSlots;
    return slot;
}

// A no means only that the texture was not noted, which also happens once the table is half full;
// the caller then asks the cache. Null is never noted, so a picture that was missing is asked for
// again.
bool SceneDrawer::AskedNow(const engine::DrawTexture* texture) const {
    return texture && asked_[AskedSlot(texture)] == texture;
}

void SceneDrawer::NoteAsked(const engine::DrawTexture* texture) {
    // Half full at most, so that a texture not noted is told in a probe or two.
    if (!texture || askedCount_ >= kAskedSlots / 2)
        return;
    // The slot already holds the texture when it was noted before. Counting it only when the slot
    // was empty keeps askedCount_ equal to the slots in use, which the half-full limit relies on.
    const std::size_t slot = AskedSlot(texture);
    if (!asked_[slot]) {
        asked_[slot] = texture;
        ++askedCount_;
    }
}

// Gets a picture at the wanted reduction and notes it in the current renderer's record. The memo
// compares the path's address, so an equal path stored elsewhere simply asks again. The result can
// be null, and callers check for it.
const engine::DrawTexture* SceneDrawer::Image(const std::string& path, float texelsPerPixel) {
    // Icons of one atlas at one size, asked for tile after tile: asked once.
    if (lastAsked_.path != &path || lastAsked_.texelsPerPixel != texelsPerPixel) {
        lastAsked_.path = &path;
        lastAsked_.texelsPerPixel = texelsPerPixel;
        lastAsked_.got = textures_.Image(path, texelsPerPixel);
        NoteAsked(lastAsked_.got);
    }
    // A record has room for two pictures. A third could not be checked by AskAgain, so a renderer
    // that asks for more is not kept.
    if (current_ && current_->imageCount < 2)
        current_->images[current_->imageCount++] = {&path, texelsPerPixel, lastAsked_.got};
    else if (current_)
        current_->keepable = false;
    return lastAsked_.got;
}

// Gathers the tile's parameters, draws its body through DrawTileLook or in place when that
// declines, then lays the icon on the face. Missing parameters mean a white tint, brightness 1,
// the whole texture and no icon.
void SceneDrawer::DrawTile(const engine::Camera& cam, const engine::MeshRenderer& tile) {
    // The tile's own parameters win over its shared material's.
    static const engine::PropertyId kColor("_Color"), kBrightness("_Brightness"),
        kMinMax("_MinMax"), kMainTex("_MainTex");
    const engine::MaterialPropertyBlock& own = tile.propertyBlock();
    const engine::MaterialPropertyBlock* shared =
        tile.sharedMaterial() ? &tile.sharedMaterial()->properties() : nullptr;
    auto from = [&](engine::PropertyId id) -> const engine::MaterialPropertyBlock* {
        if (own.Has(id))
            return &own;
        if (shared && shared->Has(id))
            return shared;
        return nullptr;
    };
    const auto* pc = from(kColor);
    const auto* pb = from(kBrightness);
    const auto* pm = from(kMinMax);
    const auto* pt = from(kMainTex);
    const Color own_tint = pc ? pc->GetColor(kColor) : Color::White();
    const Color dt = tile.drawTint();
    const Color tint{own_tint.r * dt.r, own_tint.g * dt.g, own_tint.b * dt.b, own_tint.a * dt.a};
    const float brightness = pb ? pb->GetFloat(kBrightness, 1) : 1.0f;
    const engine::Vec4 uv = pm ? pm->GetVector(kMinMax, {0, 0, 1, 1}) : engine::Vec4{0, 0, 1, 1};
    const engine::Texture* texture = pt ? pt->GetTexture(kMainTex) : nullptr;
    // Leaves before DrawScaleOf, so an invisible tile does not count as a pulse and does not keep
    // the frame pulsing.
    if (tint.a <= 0)
        return;

    const engine::Transform& t = tile.transform();
    const float ds = DrawScaleOf(tile);
    const Vec2 dof = tile.drawOffset();
    // Scales the point about the tile's origin, then adds the offset in the tile's own units, so
    // the offset does not grow with the draw scale. The transform and the camera follow.
    auto toPixels = [&](Vec2 local) {
        return ToPixels(cam.WorldToScreenPoint(
            t.TransformPoint({local.x * ds + dof.x, local.y * ds + dof.y, 0})));
    };
    // Proportions go by the shorter side. A 1 by 1 tile has corners of 0.17, a shadow 0.07 lower,
    // and a face from -0.46 to 0.46 across and -0.39 to 0.465 up, which leaves a thick strip of
    // body showing below the face and a thin one above.
    const float hx = tile.size().x / 2, hy = tile.size().y / 2;
    const float m = std::min(tile.size().x, tile.size().y);
    const float radius = 0.17f * m;
    float sy = 0.07f * m;
    float fx0 = -hx + 0.04f * m, fx1 = hx - 0.04f * m;
    float fy0 = -hy + 0.11f * m, fy1 = hy - 0.035f * m;

    // Soft shadow below and a little down, then the body, then the face, through `map` from
    // the tile's units to pixels of `into`.
    auto paintLook = [&](engine::DrawList& into, const auto& map, Color lookTint,
                         float lookBright) {
        // Fills an outline with a vertical gradient by colouring each point by its height: y0
        // takes `bottom`, y1 takes `top`. The centre point gets its colour the same way. A zero
        // height takes the middle colour instead of dividing by zero.
        auto fill = [&](const std::vector<Vec2>& outline, Color top, Color bottom, float y0,
                        float y1, float feather) {
            std::vector<engine::DrawPoint> pts;
            std::vector<engine::DrawColor> cols;
            pts.reserve(outline.size());
            cols.reserve(outline.size());
            float span = y1 - y0;
            for (Vec2 q : outline) {
                pts.push_back(map(q));
                float k = span != 0 ? engine::Clamp01((q.y - y0) / span) : 0.5f;
                cols.push_back(ToDrawColor(bottom + (top - bottom) * k));
            }
            float cy = (y0 + y1) / 2;
            Vec2 centre{0, cy};
            float kc = span != 0 ? engine::Clamp01((cy - y0) / span) : 0.5f;
            FillConvex(into, pts, cols, map(centre), ToDrawColor(bottom + (top - bottom) * kc),
                       feather);
        };
        // The shadow takes the tint's alpha but not its colour or brightness, so it stays black
        // and fades with the tile.
        Color shadow{0, 0, 0, kShadowAlpha * lookTint.a};
        fill(RoundedRect(-hx, -hy - sy, hx, hy - sy, radius, kCornerSegments), shadow, shadow,
             -hy - sy, hy - sy, 3.0f);
        Color body = Tinted(kBody, lookTint, lookBright);
        fill(RoundedRect(-hx, -hy, hx, hy, radius, kCornerSegments), body, Scaled(body, 0.85f), -hy,
             hy, 1.0f);
        Color face = Tinted(kFace, lookTint, lookBright);
        fill(RoundedRect(fx0, fy0, fx1, fy1, radius * 0.85f, kCornerSegments), Scaled(face, 1.03f),
             Scaled(face, 0.93f), fy0, fy1, 1.0f);
    };
    // The look is painted in white and tinted by its quad. When no look can be had, the same
    // painter runs here straight into the list with the real tint and brightness.
    if (!DrawTileLook(toPixels, hx, hy, sy, tint, brightness, paintLook))
        paintLook(*out_, toPixels, tint, brightness);

    if (!texture || texture->path.empty())
        return;
    TextureSize texSize = textures_.ImageSize(texture->path);
    if (texSize.x <= 0 || texSize.y <= 0)
        return;
    // The icon keeps its own proportions inside the face, with a margin.
    float iconW = std::fabs(uv.z - uv.x) * static_cast<float>(texSize.x);
    float iconH = std::fabs(uv.w - uv.y) * static_cast<float>(texSize.y);
    if (iconW <= 0 || iconH <= 0)
        return;
    float boxW = (fx1 - fx0) * 0.80f, boxH = (fy1 - fy0) * 0.80f;
    // The smaller ratio makes the icon fit both ways. On a 1 by 1 tile the box is 0.736 by 0.684,
    // so a square icon comes out 0.684 on each side, centred on the face at y 0.0375.
    float k = std::min(boxW / iconW, boxH / iconH);
    float ix = iconW * k / 2, iy = iconH * k / 2;
    float cx = 0, cy = (fy0 + fy1) / 2;
    engine::DrawPoint q[4] = {toPixels({cx - ix, cy - iy}), toPixels({cx + ix, cy - iy}),
                              toPixels({cx + ix, cy + iy}), toPixels({cx - ix, cy + iy})};
    // An icon shrinking away would ask for every smaller size of its atlas on the way down;
    // below a few pixels one size serves them all.
    const float px = std::max(Distance(q[0], q[1]), kSmallestIconPixels);
    const engine::DrawTexture* tex = Image(texture->path, iconW / px);
    if (!tex)
        return;
    // The texture's v runs up from its bottom row; the draw list's runs down from the top.
    engine::DrawPoint st[4] = {
        {uv.x, 1 - uv.y}, {uv.z, 1 - uv.y}, {uv.z, 1 - uv.w}, {uv.x, 1 - uv.w}};
    Color iconTint{tint.r * brightness, tint.g * brightness, tint.b * brightness, tint.a};
    out_->Quad(tex, q, st, ToDrawColor(iconTint));
}

// Draws the tile's body as a copy of a painted picture. False means nothing was drawn and the
// caller has to paint in place: the tile is too small on screen, or no texture was to be had. A
// resting tile gets a picture exact to a quarter pixel, a moving one a shared picture stretched to
// fit.
template <class Map, class Painter>
bool SceneDrawer::DrawTileLook(const Map& toPixels, float hx, float hy, float sy, Color tint,
                               float brightness, const Painter& paint) {
    const engine::DrawPoint left = toPixels({-hx, 0}), right = toPixels({hx, 0});
    const float pixelsPerUnit = Distance(left, right) / (2 * hx);
    // Written as a negation so that NaN fails as well: a tile of zero width gives 0 / 0 above.
    if (!(pixelsPerUnit >= 2))
        return false;
    // The look's own rectangle: the tile, its shadow below and room for the soft edges.
    float margin = 4 / pixelsPerUnit;
    float x0 = -hx - margin, x1 = hx + margin, y0 = -hy - sy - margin, y1 = hy + margin;
    engine::DrawPoint corners[4] = {toPixels({x0, y1}), toPixels({x1, y1}), toPixels({x1, y0}),
                                    toPixels({x0, y0})};
    const float ex = corners[1].x - corners[0].x, ey = corners[3].y - corners[0].y;
    // A hundredth of a pixel of slant is let pass. Turned, mirrored and upside-down tiles fail the
    // test and take the stretched look.
    const bool upright = std::fabs(corners[1].y - corners[0].y) < 0.01f &&
                         std::fabs(corners[3].x - corners[0].x) < 0.01f && ex > 0 && ey > 0;
    // An upright tile is painted starting at the part of a pixel it starts at on screen and
    // drawn pixel for pixel, so its edges come out as sharp as painted in place.
    float ox = 0, oy = 0;
    int w = 0, h = 0;
    TileLooks::Key key{};
    if (upright) {
        const float left = std::floor(corners[0].x), top = std::floor(corners[0].y);
        // The start within the pixel is rounded to quarters, so that few variants are painted: x
        // 10.3 gives 0.25. A start of 10.9 gives 1, which the width still covers since it is
        // rounded up from ox + ex.
        ox = std::round((corners[0].x - left) * 4) / 4;
        oy = std::round((corners[0].y - top) * 4) / 4;
        w = static_cast<int>(std::ceil(ox + ex));
        h = static_cast<int>(std::ceil(oy + ey));
        // Sizes count in eighths of a pixel and starts in quarters, so tiles that differ by less
        // share one picture.
        key = {w,
               h,
               static_cast<int>(std::lround(ex * 8)),
               static_cast<int>(std::lround(ey * 8)),
               static_cast<int>(ox * 4),
               static_cast<int>(oy * 4)};
    }
    // A tile on the move (flying, swelling, turned) would want a look of its own at every
    // step, each painted twice: it takes the look of the next larger size of a few per octave,
    // stretched onto its corners, until it keeps still as it is for a frame.
    Drawn scratch;
    Drawn& seen = current_ ? *current_ : scratch;
    // Moved means drawn in the last build, or already in this one, under another key. With key A
    // in build 41 and B in 42 and 43, the tile moves in 42 and is still again in 43.
    const bool moved = seen.lookBuilt > 0 && seen.lookBuilt + 1 >= built_ && seen.lookKey != key;
    const bool moving = !upright || moved;
    // Drawn so because it moved since the frame before, it looks otherwise in the next.
    if (moved)
        seen.keepable = false;
    // Stored before `key` is replaced by that of the stretched look, so the next frame compares
    // real placements. A tile that is not upright stores the blank key, so its first upright frame
    // counts as a move.
    seen.lookKey = key;
    seen.lookBuilt = built_;
    seen.sawLook = true;
    if (moving) {
        // Rounds the scale up to the next step of the ladder. At 100 pixels per unit, log2 is
        // 6.64, times 4 is 26.6, so step 27 gives about 107.6, and the picture is shrunk to 93 %
        // on screen.
        const float step = std::ceil(std::log2(pixelsPerUnit) * kLookStepsPerOctave);
        const float ladder = std::exp2(step / kLookStepsPerOctave);
        // The rectangle is worked out anew from the ladder's scale, not the tile's own, so tiles
        // of one size and step ask for the same picture whatever their exact scale.
        margin = 4 / ladder;
        ox = oy = 0;
        x0 = -hx - margin;
        x1 = hx + margin;
        y0 = -hy - sy - margin;
        y1 = hy + margin;
        corners[0] = toPixels({x0, y1});
        corners[1] = toPixels({x1, y1});
        corners[2] = toPixels({x1, y0});
        corners[3] = toPixels({x0, y0});
        w = static_cast<int>(std::lround((x1 - x0) * ladder));
        h = static_cast<int>(std::lround((y1 - y0) * ladder));
        // The -1 keeps these keys apart from those of upright looks, whose third number comes from
        // a positive width and cannot be negative. The tile's own measures follow, so that tiles
        // of other proportions do not share a picture by having the same rounded size.
        key = {w,
               h,
               -1,
               static_cast<int>(step),
               static_cast<int>(std::lround(hx * 1024)),
               static_cast<int>(std::lround(sy * 1024))};
    } else {
        // The corners go to whole pixels and the quad is as large as the picture, so one texel
        // meets one pixel. The fraction lost here is already in the picture as ox and oy.
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        const float left = std::floor(corners[0].x), top = std::floor(corners[0].y);
        corners[0] = {left, top};
        corners[1] = {left + fw, top};
        corners[2] = {left + fw, top + fh};
        corners[3] = {left, top + fh};
    }
    // Pixels of the picture per unit of the tile. The stretched look fills its rounded w by h
    // exactly; the upright one keeps the unrounded size on screen, so its edges fall where they
    // would if painted in place.
    const float kx = moving ? static_cast<float>(w) / (x1 - x0) : ex / (x1 - x0);
    const float ky = moving ? static_cast<float>(h) / (y1 - y0) : ey / (y1 - y0);
    // Painted only the first time its look is asked for.
    TileLooks::Look look = looks_.Find(key, brightness > 1);
    if (!look.blended)
        look = looks_.Get(key, w, h, brightness > 1, [&](engine::DrawList& into) {
            auto inTexture = [&](Vec2 q) {
                return engine::DrawPoint{ox + (q.x - x0) * kx, oy + (y1 - q.y) * ky};
            };
            // White at brightness 1 lets one picture serve every tint: the quad's colour
            // multiplies it afterwards.
            paint(into, inTexture, Color::White(), 1.0f);
        });
    if (!look.blended)
        return false;
    // Notes the textures and what they were asked with, so that AskAgain can confirm them next
    // frame and other tiles with this look can skip the question.
    NoteAsked(look.blended);
    NoteAsked(look.added);
    seen.hasLook = true;
    seen.look = key;
    seen.lookAdded = brightness > 1;
    seen.gotLook = look;
    const engine::DrawPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Color lit{tint.r * brightness, tint.g * brightness, tint.b * brightness, tint.a};
    out_->Quad(look.blended, corners, uv, ToDrawColor(lit));
    // Brighter than its colours (a tile held down): the rest is added on top.
    if (brightness > 1) {
        // At brightness 1.25 this second quad adds a quarter of the tinted look, on the same
        // corners as the first.
        const float more = brightness - 1;
        out_->Quad(look.added, corners, uv,
                   ToDrawColor({tint.r * more, tint.g * more, tint.b * more, tint.a}));
    }
    return true;
}

// Gives the moment, on the clock pulses are read by, at which the next redraw is worth making. It
// lies between 1/60 and 1/4 second ahead when the marks are placed, and a flat 1/20 otherwise, as
// there are then no corners to measure.
double SceneDrawer::PulsesMoveAt() const {
    // A pulse is slow: redrawn when its picture's corners have moved a pixel, it looks as
    // smooth as redrawn every frame, for a fraction of the frames.
    constexpr double kShortest = 1.0 / 60, kLongest = 0.25, kLook = 1.0 / 240;
    constexpr float kPixel = 1;
    if (!pulsesPlaced_)
        return pulseTime_ + 1.0 / 20;
    // Tries moments 1/240 s apart and takes the first at which some quad has moved a pixel. A
    // corner 100 pixels from its anchor, drawn at scale 1.00, gets there when the scale reaches
    // 1.01.
    for (double ahead = kShortest; ahead < kLongest; ahead += kLook) {
        for (const PulseMark& mark : pulses_) {
            float reach = 0;
            for (const engine::DrawPoint& c : mark.corners)
                reach = std::max(
                    {reach, std::fabs(c.x - mark.anchor.x), std::fabs(c.y - mark.anchor.y)});
            if (reach * std::fabs(mark.pulse.ScaleAt(pulseTime_ + ahead) / mark.scale - 1) >=
                kPixel)
                return pulseTime_ + ahead;
        }
    }
    return pulseTime_ + kLongest;
}

// Gives the rectangle that holds the pulsing quads at any point of their beat, cut to `bounds`,
// and the lowest vertex among them. There is no span when the marks are not placed, when there are
// none, or when the rectangle lies outside the bounds.
std::optional<SceneDrawer::PulseSpan> SceneDrawer::PulsesSpan(
    const engine::DrawRect& bounds) const {
    if (!pulsesPlaced_ || pulses_.empty())
        return std::nullopt;
    // The box starts inside out, so the first corner sets all four sides.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    PulseSpan span{{}, pulses_.front().vertex};
    for (const PulseMark& mark : pulses_) {
        // The beat scales the quad about its anchor by at most 1 + |amount|.
        const float k = (1 + std::fabs(mark.pulse.amount)) / mark.scale;
        for (const engine::DrawPoint& c : mark.corners) {
            const float x = mark.anchor.x + (c.x - mark.anchor.x) * k;
            const float y = mark.anchor.y + (c.y - mark.anchor.y) * k;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        span.firstVertex = std::min(span.firstVertex, mark.vertex);
    }
    // Edges rasterise into the pixel beyond them, and filtering reaches one more.
    constexpr int kEdge = 2;
    const int left = std::max(bounds.x, static_cast<int>(std::floor(x0)) - kEdge);
    const int top = std::max(bounds.y, static_cast<int>(std::floor(y0)) - kEdge);
    const int right = std::min(bounds.x + bounds.w, static_cast<int>(std::ceil(x1)) + kEdge);
    const int bottom = std::min(bounds.y + bounds.h, static_cast<int>(std::ceil(y1)) + kEdge);
    if (right <= left || bottom <= top)
        return std::nullopt;
    span.reach = {left, top, right - left, bottom - top};
    return span;
}

// Gives the draw scale with the pulse applied, and counts the pulse. Build compares that count
// with the marks, so this must be called once for each drawing of a renderer; a second call would
// make the marks seem incomplete.
float SceneDrawer::DrawScaleOf(const engine::Renderer& r) {
    // A stopped clock holds the pulse still.
    if (!r.drawPulse().Moving() || !clockRuns_)
        return r.drawScale();
    pulsing_ = true;
    ++pulsed_;
    return r.drawScale() * r.drawPulse().ScaleAt(pulseTime_);
}

// Takes one of three ways: a shape when there is no sprite and the shape is not plain, a fast fill
// for an upright opaque rectangle, and a quad for the rest. Only the quad leaves a pulse mark, so
// a pulsing shape or filled rectangle makes the pulses of that frame unplaced.
void SceneDrawer::DrawSprite(const engine::Camera& cam, const engine::SpriteRenderer& sr) {
    if (sr.color().a <= 0)
        return;
    const engine::Transform& t = sr.transform();
    float hx = sr.size().x / 2, hy = sr.size().y / 2;
    const float ds = DrawScaleOf(sr);
    const Vec2 dof = sr.drawOffset();
    auto toPixels = [&](float x, float y) {
        return ToPixels(
            cam.WorldToScreenPoint(t.TransformPoint({x * ds + dof.x, y * ds + dof.y, 0})));
    };
    engine::DrawPoint q[4] = {toPixels(-hx, -hy), toPixels(hx, -hy), toPixels(hx, hy),
                              toPixels(-hx, hy)};
    if (!sr.sprite() && !sr.shape().Plain()) {
        // The shape is given by its lower-left corner and two edges, one to the right and one up.
        // In pixels the upward edge of an upright sprite has a negative y.
        DrawShape(&sr, q[0], {q[1].x - q[0].x, q[1].y - q[0].y}, {q[3].x - q[0].x, q[3].y - q[0].y},
                  sr.size(), sr.color(), sr.shape());
        return;
    }
    const engine::DrawTexture* tex = nullptr;
    engine::Vec4 uv{0, 0, 1, 1};
    if (sr.sprite() && sr.sprite()->texture && !sr.sprite()->texture->path.empty()) {
        uv = sr.sprite()->UvMinMax();
        TextureSize size = textures_.ImageSize(sr.sprite()->texture->path);
        float px = Distance(q[0], q[1]);
        float texels = std::fabs(uv.z - uv.x) * static_cast<float>(size.x);
        tex = Image(sr.sprite()->texture->path, px > 0 ? texels / px : kNothingShown);
        if (!tex)
            return;
    }
    // Without a picture the sprite shows as a plain rectangle of its colour; upright and
    // opaque it takes the fast fill.
    if (!tex && sr.color().a >= 1 && q[0].y == q[1].y && q[0].x == q[3].x) {
        // Taking the smaller corner and absolute sizes keeps the rectangle valid for a mirrored
        // sprite.
        float x0 = std::min(q[0].x, q[2].x), y0 = std::min(q[0].y, q[2].y);
        out_->FillRect({x0, y0, std::fabs(q[2].x - q[0].x), std::fabs(q[2].y - q[0].y)},
                       ToDrawColor(sr.color()));
        return;
    }
    engine::DrawPoint st[4] = {
        {uv.x, 1 - uv.y}, {uv.z, 1 - uv.y}, {uv.z, 1 - uv.w}, {uv.x, 1 - uv.w}};
    out_->Quad(tex, q, st, ToDrawColor(sr.color()));
    if (sr.drawPulse().Moving() && clockRuns_) {
        // The anchor is the sprite's local origin with its draw offset, the point that scaling
        // leaves in place. The mark also keeps the scale of this drawing, which later moves divide
        // by.
        PulseMark mark{tex,
                       toPixels(0, 0),
                       {q[0], q[1], q[2], q[3]},
                       sr.drawPulse().ScaleAt(pulseTime_),
                       sr.drawPulse()};
        pulses_.push_back(mark);
    }
}

void SceneDrawer::DrawParticles(const engine::Camera& cam, const engine::ParticleSystem& ps) {
    // An orthographic size is half the height in sight: 960 pixels at size 6 make 80 pixels per
    // unit.
    float pixelsPerUnit =
        cam.orthographicSize() > 0 ? cam.pixelHeight() / (2 * cam.orthographicSize()) : 1;
    std::vector<engine::DrawPoint> pts;
    std::vector<engine::DrawColor> cols;
    for (const engine::Particle& p : ps.particles()) {
        // A particle with no lifetime counts as finished; its alpha becomes zero and it is
        // skipped.
        float life = p.lifetime > 0 ? engine::Clamp01(p.age / p.lifetime) : 1;
        Color c = p.color;
        c.a *= 1 - life;
        if (c.a <= 0)
            continue;
        // The radius shrinks to half over the particle's life but not below one pixel. Size 0.2 at
        // 80 pixels per unit is 16 across, so at half life the radius is 16 * 0.75 / 2 = 6, still
        // drawn with 8 segments.
        float radius = std::max(1.0f, p.size * pixelsPerUnit * (1 - 0.5f * life) / 2);
        engine::DrawPoint centre = ToPixels(cam.WorldToScreenPoint(p.position));
        int segments = radius > 6 ? 16 : 8;
        if (DrawDisc(centre, radius, segments, c))
            continue;
        pts.clear();
        for (Vec2 q : Circle({centre.x, centre.y}, radius, segments))
            pts.push_back({q.x, q.y});
        Color rim = c;
        // The same rim strength as kRim in DrawDisc. The two must agree, or particles would look
        // different where no disc picture can be had.
        rim.a *= 0.35f;
        cols.assign(pts.size(), ToDrawColor(rim));
        FillConvex(*out_, pts, cols, centre, ToDrawColor(c), 1.0f);
    }
}

bool SceneDrawer::DrawDisc(engine::DrawPoint centre, float radius, int segments, Color color) {
    // SDL's software renderer draws a disc's two dozen see-through triangles one by one, each
    // through a surface of its own; a copy of its picture is one call. The picture is painted
    // once per quarter pixel of radius, centred on a pixel's corner, and drawn at the corner
    // nearest the particle: at most half a pixel from where it is, it moves too fast to tell.
    constexpr float kRim = 0.35f;
    // A radius of 5.1 becomes 20 quarters, drawn as 5.0. Half the side is then 5 + 2 = 7 and the
    // picture is 14 by 14, with its centre on the corner between pixels.
    const int quarters = static_cast<int>(std::lround(radius * 4));
    const float r = static_cast<float>(quarters) / 4;
    const int half = static_cast<int>(std::ceil(r)) + 2;  // its soft edge and a pixel to spare
    const int side = 2 * half;
    const TileLooks::Look look = discs_.Get(
        {side, side, quarters, segments}, side, side, false, [&](engine::DrawList& into) {
            const float mid = static_cast<float>(half);
            std::vector<engine::DrawPoint> pts;
            for (Vec2 q : Circle({mid, mid}, r, segments))
                pts.push_back({q.x, q.y});
            // Painted white so that one picture serves particles of all colours and ages; the quad
            // supplies the colour and its fading alpha.
            const std::vector<engine::DrawColor> rim(pts.size(), ToDrawColor({1, 1, 1, kRim}));
            FillConvex(into, pts, rim, {mid, mid}, ToDrawColor(Color::White()), 1.0f);
        });
    if (!look.blended)
        return false;
    // Rounding the centre and subtracting a whole number keeps the copy on whole pixels: a centre
    // at 40.3 with half 7 starts at 33, and the middle falls on 40.
    const float x0 = std::round(centre.x) - static_cast<float>(half);
    const float y0 = std::round(centre.y) - static_cast<float>(half);
    const float s = static_cast<float>(side);
    const engine::DrawPoint q[4] = {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}};
    const engine::DrawPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    out_->Quad(look.blended, q, uv, ToDrawColor(color));
    return true;
}

// `who` identifies the drawer of the shape from frame to frame. The first frame with a given key
// paints in place, and a picture is made from the second one on. The caller's edges are already in
// pixels.
void SceneDrawer::DrawShape(const void* who, engine::DrawPoint origin, engine::DrawPoint ex,
                            engine::DrawPoint ey, Vec2 size, Color color,
                            const engine::Shape& shape) {
    // Its soft shadow and edges are many see-through triangles, which SDL's software renderer
    // draws one by one, each through a surface of its own, whenever something changes over
    // it. Upright, it is painted once from the part of a pixel it starts at and copied pixel
    // for pixel. A shape on the move is drawn in place: a picture for each step of its way
    // would cost more than it saves.
    const float left = std::floor(origin.x), top = std::floor(origin.y);
    const engine::DrawPoint within{origin.x - left, origin.y - top};
    auto bits = [](float v) { return std::bit_cast<int>(v); };
    const engine::DrawColor c = ToDrawColor(color);
    // Holds all that FillShape is given, floats by their exact bits, so the slightest change
    // counts as another shape. The colour is part of it because, unlike a tile's look, this
    // picture is painted in its final colours.
    const TileLooks::Key key{bits(within.x),
                             bits(within.y),
                             bits(ex.x),
                             bits(ey.y),
                             bits(size.x),
                             bits(size.y),
                             std::bit_cast<int>(c),
                             bits(shape.cornerRadius),
                             bits(shape.shade),
                             bits(shape.lip),
                             bits(shape.shadowBlur),
                             bits(shape.shadowOffset.x),
                             bits(shape.shadowOffset.y),
                             bits(shape.shadowAlpha)};
    const bool upright = ex.y == 0 && ey.x == 0 && ex.x > 0 && ey.y < 0;
    auto [seen, added] = shapeSeen_.try_emplace(who);
    // Still means the same key in the last build or earlier in this one. Seen in builds 10 and 11,
    // it is copied in 11; absent in 12, it is painted in place in 13 and starts over.
    const bool still =
        upright && !added && seen->second.built + 1 >= built_ && seen->second.key == key;
    if (!still) {
        // Replacing the whole entry also drops the old measurements, so that a new key is measured
        // afresh once it rests.
        seen->second = {key, built_};
        FillShape(*out_, origin, ex, ey, size, color, shape);
        return;
    }
    seen->second.built = built_;
    if (!seen->second.placed) {
        // Where its pixels reach, from the part of a pixel it starts at.
        shapeScratch_.Clear();
        // A trial painting that is only measured: soft edges and shadow reach beyond the shape's
        // own rectangle, and their vertices tell how far.
        FillShape(shapeScratch_, within, ex, ey, size, color, shape);
        if (shapeScratch_.vertices().empty())
            return;
        float x0 = within.x, y0 = within.y, x1 = within.x, y1 = within.y;
        for (const engine::DrawVertex& v : shapeScratch_.vertices()) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        seen->second.placed = true;
        // One spare pixel is left on each side. A leftmost vertex at -3.2 gives bx = -4 - 1 = -5.
        // The box is relative to the whole pixel the shape starts in, so it holds as long as the
        // key does.
        seen->second.bx = std::floor(x0) - 1;
        seen->second.by = std::floor(y0) - 1;
        seen->second.w = static_cast<int>(std::ceil(x1) + 1 - seen->second.bx);
        seen->second.h = static_cast<int>(std::ceil(y1) + 1 - seen->second.by);
    }
    const float bx = seen->second.bx, by = seen->second.by;
    const int w = seen->second.w, h = seen->second.h;
    // Painted shifted so that the box starts at 0. bx and by are whole numbers, so the part of a
    // pixel is kept: 0.25 with bx -5 lands at 5.25.
    const TileLooks::Look look = shapes_.Get(key, w, h, false, [&](engine::DrawList& into) {
        FillShape(into, {within.x - bx, within.y - by}, ex, ey, size, color, shape);
    });
    if (!look.blended) {
        FillShape(*out_, origin, ex, ey, size, color, shape);
        return;
    }
    // A renderer's piece kept for later frames would not ask for the picture again.
    if (current_)
        current_->keepable = false;
    // Sums of whole numbers, so the quad covers whole pixels and copies texel for pixel. Its
    // colour is plain white because the picture already has its own.
    const float qx = left + bx, qy = top + by;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const engine::DrawPoint q[4] = {{qx, qy}, {qx + fw, qy}, {qx + fw, qy + fh}, {qx, qy + fh}};
    const engine::DrawPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    out_->Quad(look.blended, q, uv, {255, 255, 255, 255});
}

// Turns the y axis over and rounds the edges, not the size, so rectangles that touch still touch
// afterwards. An x of 10.4 with width 10.3 runs from 10 to 21 and is 11 wide. Negative sizes
// become 0.
engine::DrawRect SceneDrawer::ToDrawRect(const engine::Rect& r) const {
    int x0 = static_cast<int>(std::lround(r.x));
    int x1 = static_cast<int>(std::lround(r.x + r.width));
    int top = static_cast<int>(std::lround(height_ - (r.y + r.height)));
    int bottom = static_cast<int>(std::lround(height_ - r.y));
    return {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

// Layout may itself change things and raise the count, so it runs before the count is read.
// Otherwise the Layout in DrawCanvas could make a scene look changed right after it was drawn.
std::uint64_t SceneDrawer::SceneVersion(engine::World& world) {
    for (engine::Canvas* canvas : world.FindObjectsOfType<engine::Canvas>())
        canvas->Layout();
    return world.changeCount();
}

// Lays the canvas out and draws its texts and images in the order its children are listed, later
// ones on top. Other kinds of graphic draw nothing.
void SceneDrawer::DrawCanvas(engine::Canvas& canvas) {
    canvas.Layout();
    float scale = canvas.scaleFactor();
    const engine::DrawRect full{0, 0, static_cast<int>(width_), static_cast<int>(height_)};
    // Most canvases have no mask at all: their graphics need not look for one each.
    engine::Rect above;
    // Masks can sit above the canvas or within it, so both are looked for. If there is neither,
    // the search for each graphic is skipped.
    const bool masked = engine::ClipRectOf(*canvas.entity(), above) ||
                        !canvas.entity()->GetComponentsInChildren<engine::RectMask>(false).empty();
    for (engine::Graphic* g : canvas.entity()->GetComponentsInChildren<engine::Graphic>(false)) {
        if (!g->isActiveAndEnabled())
            continue;
        // Cut to the masks above it; what lies wholly outside them is not drawn at all.
        engine::Rect clip;
        if (masked && engine::ClipRectOf(*g->entity(), clip)) {
            auto* rt = g->entity()->GetComponent<engine::RectTransform>();
            if (!rt || !rt->ScreenRect().Overlaps(clip))
                continue;
            engine::DrawRect r = ToDrawRect(clip);
            if (r.w <= 0 || r.h <= 0)
                continue;
            out_->SetClip(r);
        } else {
            // Set again for each graphic, as the one before may have left the clip at its mask.
            out_->SetClip(full);
        }
        if (auto* text = dynamic_cast<engine::Text*>(g))
            DrawText(*text, scale);
        else if (auto* image = dynamic_cast<engine::Image*>(g))
            DrawImage(*image);
    }
}

// Draws a shape, a picture or a plain rectangle, filled from the left by fillAmount. Work is done
// in fractions s and t along the rectangle's bottom and left edges, so a turned or stretched image
// comes out right too.
void SceneDrawer::DrawImage(const engine::Image& image) {
    if (image.color().a <= 0)
        return;
    auto* rt = image.entity()->GetComponent<engine::RectTransform>();
    if (!rt)
        return;
    Vec3 c[4];
    rt->GetWorldCorners(c);  // lower-left, upper-left, upper-right, lower-right
    Vec3 ex = c[3] - c[0], ey = c[1] - c[0];
    float w = ex.Magnitude(), h = ey.Magnitude();
    if (w <= 0 || h <= 0)
        return;
    const engine::Sprite* sprite = image.sprite();
    const bool pictured = sprite && sprite->texture && !sprite->texture->path.empty();
    if (!pictured && !image.shape().Plain()) {
        // A partly filled shape is drawn as a narrower shape, so its right end keeps its rounded
        // corners; a picture, below, is cut off instead.
        float fill = engine::Clamp01(image.fillAmount());
        engine::DrawPoint o = ToPixels(c[0]), x = ToPixels(c[3]), y = ToPixels(c[1]);
        Vec2 size = rt->size();
        DrawShape(&image, o, {(x.x - o.x) * fill, (x.y - o.y) * fill}, {y.x - o.x, y.y - o.y},
                  {size.x * fill, size.y}, image.color(), image.shape());
        return;
    }
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    engine::Vec4 uv{0, 0, 1, 1};
    const engine::DrawTexture* tex = nullptr;
    if (pictured) {
        uv = sprite->UvMinMax();
        TextureSize size = textures_.ImageSize(sprite->texture->path);
        float sw = std::fabs(uv.z - uv.x) * static_cast<float>(size.x);
        float sh = std::fabs(uv.w - uv.y) * static_cast<float>(size.y);
        // Fits the picture inside the rectangle and centres it. A square picture in a box of 200
        // by 100 has want 1 and f = 0.5, so s runs from 0.25 to 0.75 at full height.
        if (image.preserveAspect() && sw > 0 && sh > 0) {
            float want = sw / sh;
            if (w / h > want) {
                float f = want * h / w;
                s0 = (1 - f) / 2;
                s1 = s0 + f;
            } else {
                float f = w / want / h;
                t0 = (1 - f) / 2;
                t1 = t0 + f;
            }
        }
        // Uses the width before the fill is cut, so a filling bar asks for one size of its picture
        // throughout.
        const float texelsPerPixel = w > 0 ? sw / ((s1 - s0) * w) : kNothingShown;
        // A sprite of an atlas (one avatar of many) is its own texture; a whole image is one.
        const bool whole = uv.x == 0 && uv.y == 0 && uv.z == 1 && uv.w == 1;
        if (whole) {
            tex = textures_.Image(sprite->texture->path, texelsPerPixel);
        } else {
            // The part comes as a texture with coordinates of its own, so uv is replaced along
            // with it, and this has to happen before u1 is worked out below.
            const TextureMaker::ImagePart part =
                textures_.Part(sprite->texture->path, texelsPerPixel, uv);
            tex = part.texture;
            uv = part.uv;
        }
    }
    float fill = engine::Clamp01(image.fillAmount());
    if (fill <= 0)
        return;
    // The quad and its texture range are shortened together, so the picture is cropped and not
    // squeezed. With s from 0.25 to 0.75 and half filled, s1 becomes 0.5 and u1 lies midway.
    s1 = s0 + (s1 - s0) * fill;
    float u1 = uv.x + (uv.z - uv.x) * fill;
    auto at = [&](float s, float t) { return ToPixels(c[0] + ex * s + ey * t); };
    engine::DrawPoint q[4] = {at(s0, t0), at(s1, t0), at(s1, t1), at(s0, t1)};
    engine::DrawPoint st[4] = {{uv.x, 1 - uv.y}, {u1, 1 - uv.y}, {u1, 1 - uv.w}, {uv.x, 1 - uv.w}};
    out_->Quad(tex, q, st, ToDrawColor(image.color()));
}

// Gets a texture of the laid-out text, sized for the canvas, and places it in the rectangle by its
// alignment. Anchors without a case of their own are centred across and start at the top.
void SceneDrawer::DrawText(const engine::Text& text, float canvasScale) {
    if (text.text().empty() || text.color().a <= 0 || canvasScale <= 0)
        return;
    auto* rt = text.entity()->GetComponent<engine::RectTransform>();
    if (!rt)
        return;
    engine::Rect r = rt->ScreenRect();
    // Rendered at the canvas scale; scale animations of parents stretch the texture
    // instead of rendering a new size every frame.
    float scale = std::fabs(text.transform().lossyScale().y) / canvasScale;
    if (scale <= 0)
        return;
    int px = static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * canvasScale));
    using A = engine::TextAnchor;
    TextAlign align = TextAlign::Center;
    if (text.alignment() == A::UpperLeft || text.alignment() == A::MiddleLeft)
        align = TextAlign::Left;
    else if (text.alignment() == A::MiddleRight)
        align = TextAlign::Right;
    // Wrapping happens in the texture's pixels, before the stretch, so the width is divided by it:
    // a rectangle 330 wide at scale 1.1 wraps at 300. Zero stands for no wrapping.
    int wrap = text.wrap() ? static_cast<int>(std::floor(r.width / scale)) : 0;
    const engine::DrawTexture* tex = textures_.Text(text.text(), px, text.bold(), wrap, align);
    if (!tex)
        return;
    float w = static_cast<float>(tex->width) * scale, h = static_cast<float>(tex->height) * scale;
    float left = r.x + (r.width - w) / 2;
    if (align == TextAlign::Left)
        left = r.x;
    if (align == TextAlign::Right)
        left = r.x + r.width - w;
    float top = height_ - (r.y + r.height);  // the draw list's y of the rectangle's upper edge
    if (text.alignment() == A::MiddleLeft || text.alignment() == A::MiddleCenter ||
        text.alignment() == A::MiddleRight)
        top += (r.height - h) / 2;
    else if (text.alignment() == A::LowerCenter)
        top += r.height - h;
    // Whole pixels keep the letters sharp. Only the position is rounded; the size stays as the
    // stretch makes it.
    left = std::round(left);
    top = std::round(top);
    engine::DrawPoint q[4] = {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
    PutText(text.text(), tex, q, text.color());
}

// Every text drawn here passes through this, so the marks cover the entry field as well as the
// canvases. The mark stores the index count before the quad is added, which is where the quad's
// own indices begin, so it must come first.
void SceneDrawer::PutText(const std::string& text, const engine::DrawTexture* texture,
                          const engine::DrawPoint q[4], Color color) {
    if (markTexts_)
        marks_.push_back({text,
                          texture,
                          {q[0].x, q[0].y, q[2].x - q[0].x, q[2].y - q[0].y},
                          ToDrawColor(color),
                          out_->indices().size()});
    const engine::DrawPoint st[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    out_->Quad(texture, q, st, ToDrawColor(color));
}

namespace {
constexpr Color kEntryShade{0, 0, 0, 0.55f};
constexpr Color kEntryField{1, 1, 1, 1};
constexpr Color kEntryText{0.12f, 0.13f, 0.16f, 1};
constexpr Color kEntryPlaceholder{0.42f, 0.43f, 0.47f, 1};  // 4.5:1 on the field
constexpr Color kEntryComposing{0.15f, 0.35f, 0.80f, 1};
constexpr Color kEntryHint{1, 1, 1, 1};
constexpr Color kEntryHintBack{0.05f, 0.06f, 0.08f, 0.85f};
}  // namespace

// The field a phone's keyboard would show above its keys: the committed text, then the
// input method's composition underlined, then the caret; the placeholder when both are
// empty. A text wider than the field scrolls so that its end stays in sight.
void SceneDrawer::DrawTextEntry(const engine::TextEntry& entry) {
    out_->FillRect({0, 0, width_, height_}, ToDrawColor(kEntryShade));
    const engine::Rect field =
        engine::TextEntry::FieldRect(static_cast<int>(width_), static_cast<int>(height_));
    const engine::DrawRect box = ToDrawRect(field);
    const float x0 = static_cast<float>(box.x), y0 = static_cast<float>(box.y);
    const float x1 = x0 + static_cast<float>(box.w), y1 = y0 + static_cast<float>(box.h);
    std::vector<engine::DrawPoint> pts;
    for (Vec2 p : RoundedRect(x0, y0, x1, y1, static_cast<float>(box.h) * 0.25f, kCornerSegments))
        pts.push_back({p.x, p.y});
    std::vector<engine::DrawColor> cols(pts.size(), ToDrawColor(kEntryField));
    FillConvex(*out_, pts, cols, {(x0 + x1) / 2, (y0 + y1) / 2}, ToDrawColor(kEntryField), 1.0f);

    const int px = std::max(8, static_cast<int>(static_cast<float>(box.h) * 0.5f));
    const float margin = static_cast<float>(box.h) * 0.3f;
    std::string shown = entry.text();
    if (entry.options().secure) {
        // One bullet for each UTF-16 unit, so a character outside the basic plane shows as two.
        // The bullets replace the text in `shown`, so they are also what a text mark records.
        shown.clear();
        for (int i = engine::Utf16Length(entry.text()); i > 0; --i)
            shown += "\u2022";
    }
    const engine::DrawTexture* committed = textures_.Text(shown, px, false, 0, TextAlign::Left);
    const engine::DrawTexture* composing =
        textures_.Text(entry.composition(), px, false, 0, TextAlign::Left);
    float wCommitted = committed ? static_cast<float>(committed->width) : 0;
    float wComposing = composing ? static_cast<float>(composing->width) : 0;
    const float inner = static_cast<float>(box.w) - 2 * margin;
    // Shifts the text left by whatever does not fit. With 300 pixels inside and 340 of text, it
    // starts 40 before the margin and its end meets the right margin.
    float left = x0 + margin - std::max(0.0f, wCommitted + wComposing - inner);
    const float centreY = (y0 + y1) / 2;
    // Half a margin narrower on each side than the field: scrolled text is cut before the rounded
    // edge, and the caret just past a full line is still in sight.
    engine::DrawRect innerClip{static_cast<int>(x0 + margin / 2), box.y,
                               static_cast<int>(box.w - margin), box.h};
    out_->SetClip(innerClip);
    auto put = [&](const std::string& said, const engine::DrawTexture* t, float x, Color c) {
        float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
        float top = std::round(centreY - h / 2);
        x = std::round(x);
        engine::DrawPoint q[4] = {{x, top}, {x + w, top}, {x + w, top + h}, {x, top + h}};
        PutText(said, t, q, c);
    };
    if (!committed && !composing) {
        if (const engine::DrawTexture* hint =
                textures_.Text(entry.options().placeholder, px, false, 0, TextAlign::Left))
            put(entry.options().placeholder, hint, left, kEntryPlaceholder);
    }
    if (committed)
        put(shown, committed, left, kEntryText);
    if (composing) {
        float cx = left + wCommitted;
        put(entry.composition(), composing, cx, kEntryComposing);
        float base = centreY + static_cast<float>(px) * 0.62f;
        out_->FillRect({std::round(cx), std::round(base), wComposing, 2},
                       ToDrawColor(kEntryComposing));
    }
    const float caretX = std::round(left + wCommitted + wComposing + 1);
    const float caretH = static_cast<float>(px) * 1.1f;
    out_->FillRect({caretX, std::round(centreY - caretH / 2), 2, std::round(caretH)},
                   ToDrawColor(kEntryText));
    // The hint lies below the field, outside the narrow clip, so the whole surface is opened again
    // first.
    out_->SetClip({0, 0, static_cast<int>(width_), static_cast<int>(height_)});
    const int hintPx = std::max(8, px * 2 / 3);
    if (const engine::DrawTexture* keys =
            textures_.Text(entry.options().keysHint, hintPx, false, 0, TextAlign::Center)) {
        float w = static_cast<float>(keys->width), h = static_cast<float>(keys->height);
        float x = std::round((width_ - w) / 2), top = std::round(y1 + margin);
        // On a dark pill of its own: whatever the dialog under the shade shows there, the
        // words read.
        const float pad = h * 0.5f;
        std::vector<engine::DrawPoint> back;
        for (Vec2 p : RoundedRect(x - pad, top - h * 0.1f, x + w + pad, top + h * 1.1f, h * 0.6f,
                                  kCornerSegments))
            back.push_back({p.x, p.y});
        std::vector<engine::DrawColor> backCols(back.size(), ToDrawColor(kEntryHintBack));
        FillConvex(*out_, back, backCols, {x + w / 2, top + h / 2}, ToDrawColor(kEntryHintBack),
                   1.0f);
        engine::DrawPoint q[4] = {{x, top}, {x + w, top}, {x + w, top + h}, {x, top + h}};
        PutText(entry.options().keysHint, keys, q, kEntryHint);
    }
}

}  // namespace backend
