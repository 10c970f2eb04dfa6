#pragma once
// What the game shows: textures, sprites, materials with named parameters, and the
// renderers a backend draws. Components only set this state; drawing is the backend's.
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
// (a fade, every frame) allocates nothing.
class MaterialPropertyBlock {
  public:
    using Value = std::variant<float, int, Vec4, Color, const Texture*>;
    struct Entry {
        PropertyId id;
        Value value;
    };
    void SetFloat(PropertyId id, float v) { Set(id, v); }
    void SetInt(PropertyId id, int v) { Set(id, v); }
    void SetVector(PropertyId id, Vec4 v) { Set(id, v); }
    void SetColor(PropertyId id, Color v) { Set(id, v); }
    void SetTexture(PropertyId id, const Texture* t) { Set(id, t); }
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

  private:
    void Set(PropertyId id, Value v);
    std::vector<Entry> values_;
};

class Material : public Asset {
  public:
    std::string shader;
    MaterialPropertyBlock properties;
    void CopyFrom(const Material& other) {
        shader = other.shader;
        properties = other.properties;
    }
};

class Renderer : public Component {
  public:
    Material* sharedMaterial = nullptr;
    int sortingOrder = 0;
    bool visible = true;  // the renderer's own enabled flag for drawing
    // Drawing-only placement in the node's local units: animations squash and shake the
    // picture without moving the node that game logic reads.
    float drawScale = 1;
    Vec2 drawOffset{};
    // Drawing-only colour multiplier, for flashes and tints that pass: above 1 brightens.
    Color drawTint = Color::White();
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    // One colour of the block, without copying the rest (a fade sets one every frame).
    void SetPropertyColor(PropertyId id, Color color) { block_.SetColor(id, color); }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

  private:
    MaterialPropertyBlock block_;
};

// A square quad of `size` world units centred on its node (the tile's mesh).
class MeshRenderer : public Renderer {
  public:
    Vec2 size{1, 1};
};

class SpriteRenderer : public Renderer {
  public:
    Sprite* sprite = nullptr;
    Color color = Color::White();
    Vec2 size{1, 1};  // world units
    Shape shape;      // without a sprite
};

}  // namespace engine
