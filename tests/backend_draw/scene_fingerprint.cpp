/*
 * Folds the fields that decide the picture into one 64-bit running value, so that two states of a
 * world can be compared without drawing either. SceneFingerprint walks the world in a fixed order,
 * from cameras to canvases, and the Hasher's overloads break what it hands them down to bytes.
 * Order counts as well as content, so a changed order of objects shows too. A drawn property that
 * is not added here goes unnoticed by the tests that compare fingerprints.
 */
#include "scene_fingerprint.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/text_entry.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace test_support {

namespace {

class Hasher {
  public:
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    template <class T>
    void Add(const T& v) {
        // Raw bytes go in: a pointer that lands here hashes as its address, and 0.0f and -0.0f
        // hash apart although they compare equal.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    void Add(const std::string& s) {
        // The length goes first to keep neighbours apart: "ab" then "c" would otherwise feed the
        // same bytes as "a" then "bc".
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    void Add(const engine::Transform& t) {
        Add(t.position());
        Add(t.rotation());
        Add(t.lossyScale());
    }
    // Hashes the path instead of the address, so the value does not depend on where the texture
    // was allocated; null counts as the path "-".
    void Add(const engine::Texture* t) { Add(t ? t->path : std::string("-")); }
    void Add(const engine::Sprite* s) {
        Add(s ? s->texture : nullptr);
        if (s)
            Add(s->rect);
    }
    void Add(const engine::MaterialPropertyBlock& block) {
        for (const auto& [name, value] : block.values()) {
            Add(name);
            std::visit(
                [this](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, const engine::Texture*>)
                        Add(v);
                    else
                        Add(v);
                },
                value);
        }
    }
    void Add(const engine::Shape& s) {
        Add(s.cornerRadius);
        Add(s.shade);
        Add(s.lip);
        Add(s.shadowBlur);
        Add(s.shadowOffset);
        Add(s.shadowAlpha);
    }
    // Callers cast to the base type first: for a MeshRenderer the template above would be the
    // closer match and this overload would be passed over.
    void Add(const engine::Renderer& r) {  // NOLINT: called with the base type on purpose
        Add(r.entity()->layer());
        Add(r.transform());
        Add(r.sortingOrder());
        Add(r.drawScale());
        Add(r.drawOffset());
        Add(r.drawTint());
        Add(r.visible());
        if (r.sharedMaterial())
            Add(r.sharedMaterial()->properties());
        Add(r.propertyBlock());
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 1469598103934665603ull;
};

}  // namespace

std::uint64_t SceneFingerprint(engine::World& world, int width, int height) {
    Hasher h;
    h.Add(width);
    h.Add(height);
    // The enabled flag is not hashed, so disabling a camera shows only if allCameras then leaves
    // it out.
    for (engine::Camera* cam : world.allCameras()) {
        h.Add(cam->transform());
        h.Add(cam->orthographicSize());
        h.Add(cam->cullingMask());
        h.Add(cam->depth());
        h.Add(cam->backgroundColor());
        h.Add(cam->clearColor());
        h.Add(cam->backgroundShade());
        h.Add(cam->rect());
    }
    for (auto* r : world.FindObjectsOfType<engine::MeshRenderer>()) {
        h.Add(static_cast<const engine::Renderer&>(*r));
        h.Add(r->size());
    }
    for (auto* r : world.FindObjectsOfType<engine::SpriteRenderer>()) {
        h.Add(static_cast<const engine::Renderer&>(*r));
        h.Add(r->sprite());
        h.Add(r->color());
        h.Add(r->size());
        h.Add(r->shape());
    }
    for (auto* ps : world.FindObjectsOfType<engine::ParticleSystem>())
        for (const engine::Particle& p : ps->particles()) {
            h.Add(p.position);
            h.Add(p.age);
        }
    for (auto* mask : world.FindObjectsOfType<engine::RectMask>())
        h.Add(mask->ScreenRect());
    if (const engine::TextEntry* entry = engine::TextEntry::Visible(world)) {
        h.Add(entry->text());
        h.Add(entry->composition());
        h.Add(entry->compositionCursor());
    }
    for (auto* canvas : world.FindObjectsOfType<engine::Canvas>()) {
        h.Add(canvas->sortingOrder());
        for (auto* g : canvas->entity()->GetComponentsInChildren<engine::Graphic>(false)) {
            auto* rt = g->entity()->GetComponent<engine::RectTransform>();
            if (!rt)
                continue;
            h.Add(g->isActiveAndEnabled());
            // The resolved rectangle stands in for size, pivot, anchors and the canvas's reference
            // resolution, which are not hashed one by one.
            h.Add(rt->ScreenRect());
            h.Add(g->transform().rotation());
            h.Add(g->color());
            if (auto* image = dynamic_cast<engine::Image*>(g)) {
                h.Add(image->sprite());
                h.Add(image->fillAmount());
                h.Add(image->preserveAspect());
                h.Add(image->shape());
            } else if (auto* text = dynamic_cast<engine::Text*>(g)) {
                h.Add(text->text());
                h.Add(text->fontSize());
                h.Add(text->bold());
                h.Add(text->alignment());
                h.Add(text->wrap());
            }
        }
    }
    return h.value();
}

}  // namespace test_support
