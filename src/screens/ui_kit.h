#pragma once
// Canvases, panels, labels and buttons with the shared press feedback, laid out by anchors
// in canvas units (1080 x 1920 reference): what every screen of the game is built from.
#include <functional>
#include <map>
#include <string>

#include "engine/entity.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "screens/play_sound_button_template.h"
#include "screens/scale_anim_button_template.h"
#include "screens/style.h"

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

// Keeps a button's glyph just left of its label's text, whatever the language.
class IconBesideLabel : public engine::Component {
  public:
    engine::RectTransform* icon = nullptr;
    engine::Text* label = nullptr;
    float gap = 12;
    float minLeft = 24;

  protected:
    void Update() override;

  private:
    std::string shown_;
};

class UiKit {
  public:
    explicit UiKit(engine::World& world, Style style = {});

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
    // A rounded face with a lip, a soft shadow and its pressed and disabled looks.
    engine::Button* Button(engine::Entity* parent, const std::string& name, const Anchors& a,
                           const std::string& label, engine::Color color,
                           std::function<void()> onClick, int fontSize = 56);
    // Puts glyph `icon` on `button`: beside its label (the two centred together) or above it,
    // or alone in the middle of a button without one. Null when there is no such glyph.
    enum class IconPlace { Beside, Above };
    engine::Image* SetIcon(engine::Button* button, const std::string& icon,
                           IconPlace place = IconPlace::Beside);

    // The glyphs of tools/generate_button_icons.py, read from its atlas (`json`, `png`).
    bool LoadIcons(const std::string& json, const std::string& png, std::string& error);
    engine::Sprite* Icon(const std::string& name) const;

    const Style& style() const { return style_; }
    engine::World& world() { return world_; }

  private:
    engine::World& world_;
    Style style_;
    std::map<std::string, engine::Sprite*> icons_;
};

}  // namespace Packs
