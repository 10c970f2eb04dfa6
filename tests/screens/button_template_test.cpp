#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/ui.h"
#include "screens/button_template_helper.h"
#include "screens/play_sound_button_template.h"
#include "screens/safe_area_view.h"
#include "screens/scale_anim_button_template.h"
#include "screens/text_format_view.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace Packs;

namespace {

class ButtonTemplateTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        zoom = world.CreateAsset<ScaleAnimButtonTemplate>("Zoom");
        zoom->curve = AnimationCurve({{0, 1, 0, 0}, {0.1f, 0.9f, 0, 0}, {0.2f, 1.1f, 0, 0}});
        sound = world.CreateAsset<PlaySoundButtonTemplate>("Click");
        sound->playSoundEvent.AddListener([this] { ++sounds; });
    }
    ButtonTemplateHelper* MakeButton(bool withControl) {
        Entity* e = world.CreateEntity("Button");
        if (withControl)
            control = e->AddComponent<Button>();
        auto* helper = e->AddComponent<ButtonTemplateHelper>();
        helper->elements = {zoom, sound};
        e->transform().SetLocalScale({2, 2, 1});
        return helper;
    }
    ScaleAnimButtonTemplate* zoom = nullptr;
    PlaySoundButtonTemplate* sound = nullptr;
    Button* control = nullptr;
    int sounds = 0;
};

TEST_F(ButtonTemplateTest, SecondPressRestartsFromTheRestingScale) {
    ButtonTemplateHelper* b = MakeButton(false);
    b->TriggerOnPointDown();
    EXPECT_TRUE(b->Interactable()) << "no control counts as interactable";
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 2);
    backend.RunFrames(6);  // 0.1 s into the curve
    EXPECT_NEAR(b->transform().localScale().x, 1.8f, 1e-3);
    b->TriggerOnPointDown();
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 2) << "not compounded";
    backend.RunFrames(20);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 2.2f) << "ends on the last key";
    EXPECT_EQ(sounds, 2);
}

TEST_F(ButtonTemplateTest, NonInteractableButtonNeitherZoomsNorSounds) {
    ButtonTemplateHelper* b = MakeButton(true);
    control->interactable = false;
    b->TriggerOnPointDown();
    backend.RunFrames(6);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 2);
    EXPECT_EQ(sounds, 0);
}

TEST_F(ButtonTemplateTest, ReleaseResetsWhenAskedAndDisableRestoresRestingScale) {
    ButtonTemplateHelper* b = MakeButton(false);
    zoom->resetWhenPointerUp = true;
    b->TriggerOnPointDown();
    backend.RunFrames(6);
    b->TriggerOnPointUp();
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 2);
    backend.RunFrames(3);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 2) << "the zoom task was stopped";
    b->transform().SetLocalScale({5, 5, 1});
    b->entity()->SetActive(false);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 2);
}

TEST_F(ButtonTemplateTest, ANewButtonNeverInheritsTheRestingScaleOfADestroyedOne) {
    // Memory freed by one button is often where the next one is made.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ButtonTemplateHelper* b = MakeButton(false);
        const float scale = 1.0f + static_cast<float>(round);
        b->transform().SetLocalScale({scale, scale, 1});
        b->TriggerOnPointDown();
        EXPECT_FLOAT_EQ(zoom->GetDefaultScale(b, {9, 9, 9}).x, scale);
        backend.RunFrames(3);  // destroyed while its zoom runs
        world.Destroy(b->entity());
        backend.Step();
    }
}

TEST(TextFormatViewTest, PlaceholdersAndNumbers) {
    World world;
    auto* view = world.CreateEntity("t")->AddComponent<TextFormatView>();
    std::vector<std::string> texts;
    view->actionSetText.AddListener([&](std::string s) { texts.push_back(s); });
    view->SetFormat("Level {0} of {1}");
    EXPECT_TRUE(texts.empty()) << "a format alone sets nothing";
    view->SetString({"3", "10"});
    // A placeholder without an argument stays in the text as it is.
    view->SetString({"3"});
    // {0} is replaced first and its text may itself contain {1}, which the next replacement then
    // fills. That is how both places end up as x.
    view->SetString({"{1}", "x"});
    // Numbers are written with at most one decimal: 2.26 becomes 2.3 and 2.0 becomes 2.
    view->SetDouble(2.26);
    view->SetDouble(2.0);
    // Once arguments exist, a new format is applied to the latest ones at once, here the "2" from
    // the call above.
    view->SetFormat("#{0}");
    EXPECT_EQ(texts, (std::vector<std::string>{"Level 3 of 10", "Level 3 of {1}", "Level x of x",
                                               "Level 2.3 of {1}", "Level 2 of {1}", "#2"}));
}

TEST(SafeAreaViewTest, AnchorsFollowTheSafeArea) {
    World world;
    // The safe area starts at y 100 and is 1800 high on a 2000 high screen, so the anchors are 100
    // / 2000 = 0.05 and 1900 / 2000 = 0.95. It spans the full width, so the right anchor is 1.
    world.screen = {1000, 2000, {0, 100, 1000, 1800}};
    Entity* canvas = world.CreateEntity("Canvas");
    canvas->AddComponent<Canvas>();
    Entity* e = world.CreateEntity("Safe", canvas);
    auto* rt = e->AddComponent<RectTransform>();
    auto* safe = e->AddComponent<SafeAreaView>();
    safe->Apply();
    EXPECT_FLOAT_EQ(rt->anchorMin.y, 0.05f);
    EXPECT_FLOAT_EQ(rt->anchorMax.y, 0.95f);
    EXPECT_FLOAT_EQ(rt->anchorMax.x, 1);
}

}  // namespace
