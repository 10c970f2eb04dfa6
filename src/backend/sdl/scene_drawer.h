#pragma once
// Turns what the world shows into a draw list: every enabled camera's renderers and
// particles far to near, then the screen canvases in hierarchy order.
#include <SDL.h>

#include <vector>

#include "backend/sdl/draw_list.h"
#include "backend/sdl/text_cache.h"
#include "backend/sdl/texture_cache.h"
#include "engine/math.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class Text;
class TextEntry;
class World;
}  // namespace engine

namespace backend {

class SceneDrawer {
  public:
    explicit SceneDrawer(SDL_Renderer* renderer) : textures_(renderer), texts_(renderer) {}

    // Fills `out` with the frame for an output of `width` x `height` pixels.
    void Build(engine::World& world, int width, int height, DrawList& out);
    TextureCache& textures() { return textures_; }
    TextCache& texts() { return texts_; }

  private:
    void DrawCamera(engine::World& world, const engine::Camera& camera);
    void DrawTile(const engine::Camera& camera, const engine::MeshRenderer& tile);
    void DrawSprite(const engine::Camera& camera, const engine::SpriteRenderer& sprite);
    void DrawParticles(const engine::Camera& camera, const engine::ParticleSystem& ps);
    void DrawCanvas(engine::Canvas& canvas);
    void DrawImage(const engine::Image& image);
    void DrawText(const engine::Text& text, float canvasScale);
    void DrawTextEntry(const engine::TextEntry& entry);
    // SDL's clip rectangle (origin upper-left) of an engine screen rectangle.
    SDL_Rect ToSdlRect(const engine::Rect& r) const;
    SDL_FPoint ToSdl(engine::Vec3 screen) const { return {screen.x, height_ - screen.y}; }

    TextureCache textures_;
    TextCache texts_;
    DrawList* out_ = nullptr;
    float width_ = 0, height_ = 0;
};

}  // namespace backend
