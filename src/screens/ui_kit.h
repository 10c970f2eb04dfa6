#pragma once
// Canvases, panels, labels and buttons with the shared press feedback, laid out by anchors
// in canvas units (1080 x 1920 reference): what every screen of the game is built from.
#include <functional>
#include <string>

#include "engine/entity.h"
#include "engine/math.h"
#include "engine/ui.h"
#include "screens/play_sound_button_template.h"
#include "screens/scale_anim_button_template.h"

namespace Packs {

struct Anchors {
    engine::Vec2 min{0.5f, 0.5f};
    engine::Vec2 max{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 size{100, 100};
    engine::Vec2 position{};
    static Anchors Fill() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
    static Anchors Centered(engine::Vec2 size, engine::Vec2 position = {}) {
        return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position};
    }
};

class UiKit {
  public:
    explicit UiKit(engine::World& world);

    // The press feedback every button of the game uses.
    ScaleAnimButtonTemplate* zoom = nullptr;
    PlaySoundButtonTemplate* clickSound = nullptr;

    engine::Entity* Canvas(const std::string& name, int sortingOrder,
                           engine::Entity* parent = nullptr);
    engine::RectTransform* Rect(engine::Entity* parent, const std::string& name, const Anchors& a);
    engine::Image* Panel(engine::Entity* parent, const std::string& name, const Anchors& a,
                         engine::Color color, bool blocksPointer = true);
    engine::Text* Label(engine::Entity* parent, const std::string& name, const Anchors& a,
                        const std::string& text, int fontSize, engine::Color color,
                        bool bold = false);
    engine::Button* Button(engine::Entity* parent, const std::string& name, const Anchors& a,
                           const std::string& label, engine::Color color,
                           std::function<void()> onClick, int fontSize = 56);

    engine::World& world() { return world_; }

  private:
    engine::World& world_;
};

// The game's palette.
namespace palette {
inline constexpr engine::Color kBackground{0.16f, 0.42f, 0.47f, 1};
inline constexpr engine::Color kBand{0.10f, 0.27f, 0.32f, 1};
inline constexpr engine::Color kButton{0.98f, 0.71f, 0.20f, 1};
inline constexpr engine::Color kButtonBlue{0.25f, 0.56f, 0.93f, 1};
inline constexpr engine::Color kButtonGreen{0.30f, 0.74f, 0.38f, 1};
inline constexpr engine::Color kButtonRed{0.90f, 0.32f, 0.30f, 1};
inline constexpr engine::Color kPanel{0.98f, 0.96f, 0.90f, 1};
inline constexpr engine::Color kShade{0, 0, 0, 0.55f};
inline constexpr engine::Color kText{1, 1, 1, 1};
inline constexpr engine::Color kDarkText{0.20f, 0.22f, 0.28f, 1};
}  // namespace palette

}  // namespace Packs
