#pragma once
// What the game shows: textures, sprites, materials with named parameters, and the
// renderers a backend draws. Components only set this state; drawing is the backend's.
#include <map>
#include <string>
#include <variant>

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

// Named shader parameters: floats, ints, vectors, colours and textures. Each setter says
// whether the value it wrote is new, so an owner counts only real changes as a new picture.
class MaterialPropertyBlock {
  public:
    using Value = std::variant<float, int, Vec4, Color, const Texture*>;
    bool SetFloat(const std::string& name, float v) { return Set(name, v); }
    bool SetInt(const std::string& name, int v) { return Set(name, v); }
    bool SetVector(const std::string& name, Vec4 v) { return Set(name, v); }
    bool SetColor(const std::string& name, Color v) { return Set(name, v); }
    bool SetTexture(const std::string& name, const Texture* t) { return Set(name, t); }
    float GetFloat(const std::string& name, float fallback = 0) const;
    int GetInt(const std::string& name, int fallback = 0) const;
    Vec4 GetVector(const std::string& name, Vec4 fallback = {}) const;
    Color GetColor(const std::string& name, Color fallback = Color::White()) const;
    const Texture* GetTexture(const std::string& name) const;
    bool Has(const std::string& name) const { return values_.count(name) > 0; }
    bool Empty() const { return values_.empty(); }
    void Clear() { values_.clear(); }
    const std::map<std::string, Value>& values() const { return values_; }
    bool operator==(const MaterialPropertyBlock&) const = default;

  private:
    bool Set(const std::string& name, Value v);
    std::map<std::string, Value> values_;
};

// Materials are shared by many renderers: a change of one is a change of every picture that
// uses it, so its parameters are written through its setter only.
class Material : public Asset {
  public:
    std::string shader;
    const MaterialPropertyBlock& properties() const { return properties_; }
    void SetProperties(const MaterialPropertyBlock& properties);
    void CopyFrom(const Material& other) {
        shader = other.shader;
        SetProperties(other.properties_);
    }

  private:
    MaterialPropertyBlock properties_;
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
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { Assign(block_, block); }
    // One colour of the block, without copying the rest (a fade sets one every frame).
    void SetPropertyColor(const std::string& name, Color color) {
        if (block_.SetColor(name, color))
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
