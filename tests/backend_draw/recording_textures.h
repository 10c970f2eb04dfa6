#pragma once
// Textures as plain records for the drawing tests: one 64 x 64 picture per path, painted
// textures and their views counted so that a leak or a double free shows, and every area
// painted again kept.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend/draw/texture_maker.h"
#include "engine/draw_list.h"

class RecordingTextures : public backend::TextureMaker {
  public:
    // `paints`: whether this backend can draw into textures at all.
    explicit RecordingTextures(bool paints = true) : paints_(paints) {}
    ~RecordingTextures() override { EXPECT_TRUE(live.empty()) << live.size() << " left"; }

    const engine::DrawTexture* Image(const std::string& path, float) override {
        engine::DrawTexture& t = images_[path];
        if (t.id == 0)
            t = {engine::DrawTexture::NextId(), 64, 64};
        askedIn[t.id] = frame;
        return &t;
    }
    backend::TextureSize ImageSize(const std::string&) override { return {64, 64}; }
    const engine::DrawTexture* Text(const std::string&, int, bool, int,
                                    backend::TextAlign) override {
        return nullptr;
    }
    engine::DrawTexture* Painted(int width, int height, const engine::DrawList&, Blend) override {
        if (!paints_)
            return nullptr;
        ++painted;
        return Make(width, height);
    }
    bool Repaint(engine::DrawTexture*, const engine::DrawList&,
                 const std::vector<engine::DrawRect>& areas) override {
        repainted.insert(repainted.end(), areas.begin(), areas.end());
        return true;
    }
    engine::DrawTexture* Alias(const engine::DrawTexture* of) override {
        engine::DrawTexture* t = Make(of->width, of->height);
        views.insert(t);
        return t;
    }
    void Free(engine::DrawTexture* texture) override {
        EXPECT_EQ(live.erase(texture), 1u) << "freed twice or never made";
        views.erase(texture);
        delete texture;
    }
    void BeginFrame() override { ++frame; }
    void EndFrame() override {}

    std::uint64_t ImageId(const std::string& path) { return Image(path, 1)->id; }

    std::set<engine::DrawTexture*> live, views;
    std::vector<engine::DrawRect> repainted;
    int painted = 0;
    // Frames begun, and the frame each picture was last asked for in.
    int frame = 0;
    std::map<std::uint64_t, int> askedIn;

  private:
    engine::DrawTexture* Make(int w, int h) {
        auto* t = new engine::DrawTexture{engine::DrawTexture::NextId(), w, h};
        live.insert(t);
        return t;
    }
    bool paints_;
    std::map<std::string, engine::DrawTexture> images_;
};
