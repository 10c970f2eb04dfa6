#pragma once
// The drawing benchmarks' board: 300 tiles (or as many as asked) in stacked layers of 60 under
// one camera, three of them in flight at once from the board towards the bottom, each for 24
// frames, a new one leaving every eighth frame and the landed one put back in its place; the
// rest keep still. With `fadeFreed`, the tiles a leaving one covered in the layer below turn
// grey and fade back to white over 36 frames, as the game shows a tile it frees.
#include <string>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/render.h"
#include "engine/world.h"

class FlyingBoard {
  public:
    // On a screen of `width` x `height` pixels, the icons from the atlas at `atlasPath`.
    FlyingBoard(int width, int height, const std::string& atlasPath, int tiles = 300) {
        world.screen.width = width;
        world.screen.height = height;
        engine::Entity* cam = world.CreateEntity("Camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->SetOrthographicSize(8);
        auto* atlas = world.CreateAsset<engine::Texture>("icons");
        atlas->path = atlasPath;
        for (int i = 0; i < tiles; ++i) {
            const int layer = i / 60, cell = i % 60;
            const float shift = static_cast<float>(layer % 2) * 0.5f;
            engine::Entity* e = world.CreateEntity("tile");
            e->transform().SetLocalPosition({static_cast<float>(cell % 6) - 2.5f + shift,
                                             static_cast<float>(cell / 6) - 4.5f + shift,
                                             -static_cast<float>(layer) * 0.1f});
            auto* tile = e->AddComponent<engine::MeshRenderer>();
            engine::MaterialPropertyBlock block;
            block.SetTexture("_MainTex", atlas);
            const float u = static_cast<float>(i % 16) / 16;
            block.SetVector("_MinMax", {u, 0, u + 1.0f / 16, 0.25f});
            tile->SetPropertyBlock(block);
            tiles_.push_back(tile);
        }
    }

    // Moves what flies by one frame.
    void Step() {
        if (frame_ % 8 == 0) {
            const std::size_t i = tiles_.size() - 1 - next_;
            engine::MeshRenderer* t = tiles_[i];
            next_ = (next_ + 1) % tiles_.size();
            flying_.push_back({t, t->transform().localPosition()});
            if (fadeFreed)
                for (const std::size_t below : {i - 60, i - 61})
                    if (i >= 61)
                        fading_.push_back({tiles_[below], 0});
        }
        for (auto it = fading_.begin(); it != fading_.end();) {
            const float g = 0.55f + 0.45f * static_cast<float>(it->second) / static_cast<float>(kFadeFrames);
            it->first->SetPropertyColor("_Color", {g, g, g, 1});
            it = ++it->second > kFadeFrames ? fading_.erase(it) : it + 1;
        }
        for (auto it = flying_.begin(); it != flying_.end();) {
            engine::Transform& t = it->first->transform();
            const engine::Vec3 p =
                t.localPosition() + (engine::Vec3{0, -7, 0} - it->second) * (1.0f / 24);
            t.SetLocalPosition(p);
            if (p.y <= -6.9f) {
                t.SetLocalPosition(it->second);
                it = flying_.erase(it);
            } else {
                ++it;
            }
        }
        ++frame_;
    }

    engine::World world;
    bool fadeFreed = false;

  private:
    static constexpr int kFadeFrames = 36;
    std::vector<engine::MeshRenderer*> tiles_;
    long frame_ = 0;
    std::size_t next_ = 0;
    std::vector<std::pair<engine::MeshRenderer*, engine::Vec3>> flying_;
    std::vector<std::pair<engine::MeshRenderer*, int>> fading_;
};
