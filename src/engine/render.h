#pragma once
// What the game shows: textures, sprites, materials with named parameters, and the
// renderers a backend draws. Components only set this state; drawing is the backend's.
// Textures and sprites are filled in once, as they are made; showing another picture is a
// renderer's or an image's setter, which tells the frame loop that the picture changed.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/shape.h"
#include "engine/world.h"

namespace engine {

class Texture : public Asset {
  public:
    std::string path;  // image file the backend loads
    int width = 0;
    int height = 0;
};

// A picture: a texture and the rectangle of it (pixels, origin lower-left) that shows it.
class Sprite : public Asset {
  public:
    Texture* texture = nullptr;
    Rect rect{};
    float pixelsPerUnit = 100;
    // (min u, min v, max u, max v) over the sprite's texture coordinates.
    Vec4 UvMinMax() const;
};

// A shader parameter's name, interned once: blocks keep and compare small numbers. Names
// written as literals convert on the spot; code that runs every frame keeps its ids in
// statics.
class PropertyId {
  public:
    PropertyId(std::string_view name);  // NOLINT: a name is what an id stands for
    PropertyId(const char* name) : PropertyId(std::string_view(name)) {}         // NOLINT
    PropertyId(const std::string& name) : PropertyId(std::string_view(name)) {}  // NOLINT
    const std::string& name() const;
    std::uint32_t index() const { return index_; }
    bool operator==(const PropertyId&) const = default;
    auto operator<=>(const PropertyId&) const = default;

  private:
    std::uint32_t index_;
};

// Named shader parameters: floats, ints, vectors, colours and textures. A block holds a
// handful, so a sorted vector of ids beats any map, and setting one that is there already
// (a fade, every frame) allocates nothing. Each setter says whether the value it wrote is
// new, so an owner counts only real changes as a new picture.
class MaterialPropertyBlock {
  public:
    using Value = std::variant<float, int, Vec4, Color, const Texture*>;
    struct Entry {
        PropertyId id;
        Value value;
        bool operator==(const Entry&) const = default;
    };
    bool SetFloat(PropertyId id, float v) { return Set(id, v); }
    bool SetInt(PropertyId id, int v) { return Set(id, v); }
    bool SetVector(PropertyId id, Vec4 v) { return Set(id, v); }
    bool SetColor(PropertyId id, Color v) { return Set(id, v); }
    bool SetTexture(PropertyId id, const Texture* t) { return Set(id, t); }
    float GetFloat(PropertyId id, float fallback = 0) const;
    int GetInt(PropertyId id, int fallback = 0) const;
    Vec4 GetVector(PropertyId id, Vec4 fallback = {}) const;
    Color GetColor(PropertyId id, Color fallback = Color::White()) const;
    const Texture* GetTexture(PropertyId id) const;
    bool Has(PropertyId id) const { return Find(id) != nullptr; }
    // The value under `id`, or null.
    const Value* Find(PropertyId id) const;
    bool Empty() const { return values_.empty(); }
    void Clear() { values_.clear(); }
    // In id order.
    const std::vector<Entry>& values() const { return values_; }
    bool operator==(const MaterialPropertyBlock&) const = default;

  private:
    bool Set(PropertyId id, Value v);
    std::vector<Entry> values_;
};

// Materials are shared by many renderers: a change of one is a change of every picture that
// uses it, so its parameters are written through its setter only.
class Material : public Asset {
  public:
    std::string shader;
    const MaterialPropertyBlock& properties() const { return properties_; }
    void SetProperties(const MaterialPropertyBlock& properties);
    // The world's change count when its parameters last changed (Component::changedAt).
    std::uint64_t changedAt() const { return changedAt_; }
    void CopyFrom(const Material& other) {
        shader = other.shader;
        SetProperties(other.properties_);
    }

  private:
    MaterialPropertyBlock properties_;
    std::uint64_t changedAt_ = 0;
};

class Renderer : public Component {
  public:
    Material* sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(Material* material) { Assign(sharedMaterial_, material); }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { Assign(sortingOrder_, order); }
    // The renderer's own enabled flag for drawing.
    bool visible() const { return visible_; }
    void SetVisible(bool visible) { Assign(visible_, visible); }
    // Drawing-only placement in the node's local units: animations squash and shake the
    // picture without moving the node that game logic reads.
    float drawScale() const { return drawScale_; }
    void SetDrawScale(float scale) { Assign(drawScale_, scale); }
    Vec2 drawOffset() const { return drawOffset_; }
    void SetDrawOffset(Vec2 offset) { Assign(drawOffset_, offset); }
    // Drawing-only colour multiplier, for flashes and tints that pass: above 1 brightens.
    Color drawTint() const { return drawTint_; }
    void SetDrawTint(Color tint) { Assign(drawTint_, tint); }
    // A drawing-only beat of the scale (the tutorial's "tap here"): drawScale times
    // 1 + amount * sin(2 pi t / period), t on the game clock. Drawing works it out, so a
    // backend can move it on between game steps while nothing else on screen changes.
    struct Pulse {
        float period = 0;  // seconds; 0 holds still
        float amount = 0;
        bool Moving() const { return period > 0 && amount != 0; }
        float ScaleAt(double time) const;
        bool operator==(const Pulse&) const = default;
    };
    const Pulse& drawPulse() const { return drawPulse_; }
    void SetDrawPulse(const Pulse& pulse) { Assign(drawPulse_, pulse); }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { Assign(block_, block); }
    // One colour of the block, without copying the rest (a fade sets one every frame).
    void SetPropertyColor(PropertyId id, Color color) {
        if (block_.SetColor(id, color))
            MarkChanged();
    }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

  private:
    Material* sharedMaterial_ = nullptr;
    int sortingOrder_ = 0;
    bool visible_ = true;
    float drawScale_ = 1;
    Vec2 drawOffset_{};
    Color drawTint_ = Color::White();
    Pulse drawPulse_;
    MaterialPropertyBlock block_;
};

// A square quad of `size` world units centred on its node (the tile's mesh).
class MeshRenderer : public Renderer {
  public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size) { Assign(size_, size); }

  private:
    Vec2 size_{1, 1};
};

class SpriteRenderer : public Renderer {
  public:
    Sprite* sprite() const { return sprite_; }
    void SetSprite(Sprite* sprite) { Assign(sprite_, sprite); }
    Color color() const { return color_; }
    void SetColor(Color color) { Assign(color_, color); }
    Vec2 size() const { return size_; }  // world units
    void SetSize(Vec2 size) { Assign(size_, size); }
    const Shape& shape() const { return shape_; }  // without a sprite
    void SetShape(const Shape& shape) { Assign(shape_, shape); }

  private:
    Sprite* sprite_ = nullptr;
    Color color_ = Color::White();
    Vec2 size_{1, 1};
    Shape shape_;
};

}  // namespace engine
