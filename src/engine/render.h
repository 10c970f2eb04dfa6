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

// Named shader parameters: floats, ints, vectors, colours and textures.
class MaterialPropertyBlock {
  public:
    using Value = std::variant<float, int, Vec4, Color, const Texture*>;
    void SetFloat(const std::string& name, float v) { values_[name] = v; }
    void SetInt(const std::string& name, int v) { values_[name] = v; }
    void SetVector(const std::string& name, Vec4 v) { values_[name] = v; }
    void SetColor(const std::string& name, Color v) { values_[name] = v; }
    void SetTexture(const std::string& name, const Texture* t) { values_[name] = t; }
    float GetFloat(const std::string& name, float fallback = 0) const;
    int GetInt(const std::string& name, int fallback = 0) const;
    Vec4 GetVector(const std::string& name, Vec4 fallback = {}) const;
    Color GetColor(const std::string& name, Color fallback = Color::White()) const;
    const Texture* GetTexture(const std::string& name) const;
    bool Has(const std::string& name) const { return values_.count(name) > 0; }
    bool Empty() const { return values_.empty(); }
    void Clear() { values_.clear(); }
    const std::map<std::string, Value>& values() const { return values_; }

  private:
    std::map<std::string, Value> values_;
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
    // A drawing-only beat of the scale (the tutorial's "tap here"): drawScale times
    // 1 + amount * sin(2 pi t / period), t on the game clock. Drawing works it out, so a
    // backend can move it on between game steps while nothing else on screen changes.
    struct Pulse {
        float period = 0;  // seconds; 0 holds still
        float amount = 0;
        bool Moving() const { return period > 0 && amount != 0; }
        float ScaleAt(double time) const;
    };
    Pulse drawPulse;
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    // One colour of the block, without copying the rest (a fade sets one every frame).
    void SetPropertyColor(const std::string& name, Color color) { block_.SetColor(name, color); }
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
