/*
 * Checks the views that pass saved values on to UI callbacks, and the switch that shows a bool and
 * inverts it when tapped. A test makes a view on an inactive entity, sets its targets and
 * listeners, then activates the entity, which sends the current value; later assignments to a
 * target send again. Listeners append to one shared list of strings, so both the content and the
 * order of the callbacks are compared. The switch tests build a small canvas and send taps through
 * the backend.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <locale>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "saved_data/saved_bool_object_view.h"
#include "saved_data/saved_color_object_view.h"
#include "saved_data/saved_double_object_view.h"
#include "saved_data/saved_float_object_view.h"
#include "saved_data/saved_int_condition_view.h"
#include "saved_data/saved_int_object_view.h"
#include "saved_data/saved_string_object_view.h"
#include "saved_data/switch_view.h"
#include "support/engine_fixture.h"
#include "support/memory_storage.h"

namespace Packs {
namespace {

using testing_support::MakeSavedValue;

// A locale that writes decimal commas, as many device languages do.
struct CommaPoint : std::numpunct<char> {
    // Numbers written through a locale with this facet get a comma, so 1250.25 would come out as
    // 1250,25.
    char do_decimal_point() const override { return ','; }
};

// Views are configured on an inactive entity, then shown, as a scene builder does.
class SavedObjectViewTest : public testing_support::EngineTest {
  protected:
    // The name doubles as the storage key, so two values made with the same name in one test share
    // an entry.
    template <class T>
    T* Value(const std::string& name) {
        return MakeSavedValue<T>(world, storage, name);
    }
    template <class V>
    V* View() {
        // Each call replaces holder. A test with two views must keep the first entity itself if it
        // wants to activate it later.
        holder = world.CreateEntity("View");
        // Must come before the component is added. On an active entity the view could start before
        // its targets and listeners are set, and the first send would be missed.
        holder->SetActive(false);
        return holder->AddComponent<V>();
    }

    testing_support::MemoryDataStorage* storage =
        world.CreateAsset<testing_support::MemoryDataStorage>("Storage");
    engine::Entity* holder = nullptr;
    std::vector<std::string> calls;
};

TEST_F(SavedObjectViewTest, IntViewSendsEveryValuePlusDeltaAsNumbersAndTexts) {
    auto* level = Value<SavedDataIntObject>("Level");
    auto* best = Value<SavedDataIntObject>("Best");
    best->SetValue(4);
    auto* view = View<SavedIntObjectView>();
    view->targets = {level, best};
    view->delta = 1;
    // at() throws when the list is too short, so a missing value cannot pass unnoticed.
    view->updateIntCallBack.AddListener([&](std::vector<int> v) {
        calls.push_back("ints " + std::to_string(v.at(0)) + "," + std::to_string(v.at(1)));
    });
    view->updateStringCallBack.AddListener(
        [&](std::vector<std::string> v) { calls.push_back("texts " + v.at(0) + "," + v.at(1)); });
    view->updateFirstIntCallBack.AddListener(
        [&](int v) { calls.push_back("first int " + std::to_string(v)); });
    view->updateFirstStringCallBack.AddListener(
        [&](std::string v) { calls.push_back("first text " + v); });

    // Activation alone sends the values. Level was never written and reads 0, so with a delta of 1
    // it shows as 1, while Best shows 4 + 1 = 5. The lists go out before the first-value
    // callbacks.
    holder->SetActive(true);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ints 1,5", "texts 1,5", "first int 1", "first text 1"}));

    calls.clear();
    best->SetValue(9);  // any one target redraws all
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ints 1,10", "texts 1,10", "first int 1", "first text 1"}));
}

TEST_F(SavedObjectViewTest, IntViewWithoutTargetsSendsEmptyListsAndZero) {
    auto* view = View<SavedIntObjectView>();
    view->updateIntCallBack.AddListener(
        [&](std::vector<int> v) { calls.push_back("ints " + std::to_string(v.size())); });
    view->updateStringCallBack.AddListener(
        [&](std::vector<std::string> v) { calls.push_back("texts " + std::to_string(v.size())); });
    view->updateFirstIntCallBack.AddListener(
        [&](int v) { calls.push_back("first int " + std::to_string(v)); });
    view->updateFirstStringCallBack.AddListener(
        [&](std::string v) { calls.push_back("first text [" + v + "]"); });
    // Without targets the callbacks still run, so a label bound to one is cleared and keeps no
    // stale text. The first int falls back to 0, but the first text is empty, not "0".
    holder->SetActive(true);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ints 0", "texts 0", "first int 0", "first text []"}));
}

TEST_F(SavedObjectViewTest, FloatViewSendsTheFirstValueBeforeAllOfThem) {
    auto* a = Value<SavedDataFloatObject>("A");
    auto* b = Value<SavedDataFloatObject>("B");
    a->SetValue(0.5f);
    auto* view = View<SavedFloatObjectView>();
    view->targets = {a, b};
    view->updateCallBackFirstFloat.AddListener(
        [&](float v) { calls.push_back(fmt::format("first {}", v)); });
    view->updateCallBackFloats.AddListener(
        [&](std::vector<float> v) { calls.push_back(fmt::format("all {}", fmt::join(v, ","))); });
    // The order is the reverse of the int view's: the single first value comes before the list.
    // Changing B sends A's unchanged 0.5 again, because a change in either target resends
    // everything.
    holder->SetActive(true);
    b->AddFloat(2);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first 0.5", "all 0.5,0", "first 0.5", "all 0.5,2"}));
}

TEST_F(SavedObjectViewTest, DoubleViewWritesTheNumberWithAPointWhateverTheLocale) {
    auto* money = Value<SavedDataDoubleObject>("Money");
    money->SetValue(1.5);
    auto* view = View<SavedDoubleObjectView>();
    view->target = money;
    view->actionChangedString.AddListener([&](std::string v) { calls.push_back("text " + v); });
    view->actionChangedDouble.AddListener(
        [&](double v) { calls.push_back(fmt::format("number {}", v)); });

    // The locale object takes ownership of the facet, and global() returns the locale it replaced.
    // The listeners' own fmt::format calls ignore the global locale, so the "number" texts keep
    // their point either way.
    const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaPoint));
    holder->SetActive(true);
    money->SetValue(1250.25);
    // Put back before the check, so that neither the assertion's output nor later tests run with
    // decimal commas.
    std::locale::global(previous);
    EXPECT_EQ(calls, (std::vector<std::string>{"text 1.5", "number 1.5", "text 1250.25",
                                               "number 1250.25"}));
}

TEST_F(SavedObjectViewTest, StringAndColorViewsSendTheCurrentValue) {
    auto* playerName = Value<SavedDataStringObject>("PlayerName");
    auto* tint = Value<SavedDataColorObject>("Tint");
    tint->SetValue({0.1f, 0.2f, 0.3f, 0.4f});
    auto* names = View<SavedStringObjectView>();
    names->target = playerName;
    names->updateCallBack.AddListener([&](std::string v) { calls.push_back("name [" + v + "]"); });
    // The next View call points holder at the colour view's entity, so this one is remembered
    // here.
    engine::Entity* nameHolder = holder;
    auto* colors = View<SavedColorObjectView>();
    colors->target = tint;
    colors->updateColorCallback.AddListener([&](engine::Color c) {
        calls.push_back(fmt::format("color {} {} {} {}", c.r, c.g, c.b, c.a));
    });
    nameHolder->SetActive(true);
    holder->SetActive(true);
    playerName->SetValue("Ana");
    tint->SetValue({1, 0, 0, 1});
    // The two activations come first, then the two assignments. The never-written name is sent as
    // an empty text, so the view does not wait for a first write.
    EXPECT_EQ(calls, (std::vector<std::string>{"name []", "color 0.1 0.2 0.3 0.4", "name [Ana]",
                                               "color 1 0 0 1"}));
}

TEST_F(SavedObjectViewTest, BoolViewFiresActiveOrInactive) {
    auto* sound = Value<SavedDataBoolObject>("Sound");
    auto* view = View<SavedBoolObjectView>();
    view->target = sound;
    view->onActive.AddListener([&] { calls.push_back("active"); });
    view->onInactive.AddListener([&] { calls.push_back("inactive"); });
    holder->SetActive(true);
    sound->InvertValue();
    // The value is true already, but assigning it still raises the event, so "active" arrives a
    // second time.
    sound->SetValue(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"inactive", "active", "active"}));
}

TEST_F(SavedObjectViewTest, ConditionViewFiresOnlyTheMatchingComparison) {
    struct Case {
        int value;
        const char* fired;
    };
    // One value equal to 3, one on each side of it, and one far below zero.
    const Case cases[] = {{3, "equal"}, {4, "greater"}, {2, "less"}, {-100, "less"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The value is part of the name because equal names share one storage entry. With a common
        // name, setting this case's value would overwrite the one that earlier views are still
        // bound to.
        auto* stars = Value<SavedDataIntObject>("Stars" + std::to_string(c.value));
        stars->SetValue(c.value);
        auto* view = View<SavedIntConditionView>();
        view->target = stars;
        view->compareWithNumber = 3;
        view->onGreater.AddListener([&] { calls.push_back("greater"); });
        view->onLess.AddListener([&] { calls.push_back("less"); });
        view->onEqual.AddListener([&] { calls.push_back("equal"); });
        // Setup must not count: the list is emptied just before activation, so it holds only what
        // this case's view fires.
        calls.clear();
        holder->SetActive(true);
        EXPECT_EQ(calls, std::vector<std::string>{c.fired});
    }
}

TEST_F(SavedObjectViewTest, AViewDisabledDuringAChangeIsSilentAndCatchesUpWhenShown) {
    auto* level = Value<SavedDataIntObject>("Level");
    auto* view = View<SavedIntObjectView>();
    view->targets = {level};
    view->updateFirstIntCallBack.AddListener([&](int v) { calls.push_back(std::to_string(v)); });
    holder->SetActive(true);
    holder->SetActive(false);
    // Deactivating the entity removes the view's subscription, so the assignment below reaches no
    // listener.
    EXPECT_EQ(level->OnDataChanged.Count(), 0);
    level->SetValue(7);
    EXPECT_EQ(calls, std::vector<std::string>{"0"});
    // The value missed while hidden is picked up by the send on activation, not by a queued event.
    holder->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "7"}));
    // Exactly one subscription after showing the view twice. A leftover one would make each later
    // change arrive twice.
    EXPECT_EQ(level->OnDataChanged.Count(), 1);
}

// A switch filling the screen under a canvas, tapped through the headless backend.
class SwitchViewTest : public SavedObjectViewTest {
  protected:
    // Builds the whole tree under an inactive root and activates it last, so the switch first runs
    // with its value and both child views already set. Adding SwitchView to an active tree would
    // let it start with those fields unset.
    SwitchViewTest() {
        engine::Entity* root = world.CreateEntity("Canvas");
        root->SetActive(false);
        root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::EventSystem>();
        engine::Entity* button = world.CreateEntity("Switch", root);
        // Stretched over the canvas so that the tap position needs no exact layout.
        button->AddComponent<engine::RectTransform>()->Stretch();
        button->AddComponent<engine::Image>();
        control = button->AddComponent<engine::Selectable>();
        onView = world.CreateEntity("On", button);
        offView = world.CreateEntity("Off", button);
        music = Value<SavedDataBoolObject>("Music");
        // Nothing is stored under "Music", so the switch starts on through this default.
        music->defaultValue = true;
        view = button->AddComponent<SwitchView>();
        view->boolObject = music;
        view->onView = onView;
        view->offView = offView;
        root->SetActive(true);
    }
    // Goes through the backend's input instead of calling the view, so hit testing and the
    // control's interactable flag take part.
    void Tap() { backend.Tap({540, 960}); }

    engine::Selectable* control;
    engine::Entity* onView;
    engine::Entity* offView;
    SavedDataBoolObject* music;
    SwitchView* view;
};

TEST_F(SwitchViewTest, ShowsTheValueAndATapInvertsIt) {
    EXPECT_TRUE(onView->activeSelf());
    EXPECT_FALSE(offView->activeSelf());
    // The default of true is inverted to false and stored, and the two child views trade places.
    Tap();
    EXPECT_FALSE(music->Value());
    EXPECT_FALSE(onView->activeSelf());
    EXPECT_TRUE(offView->activeSelf());
    music->InvertValue();  // changed elsewhere, shown here too
    EXPECT_TRUE(onView->activeSelf());
}

TEST_F(SwitchViewTest, ATapOnANonInteractableSwitchChangesNothing) {
    control->interactable = false;
    Tap();
    // The tap must leave the value alone as well as the picture: Music still reads its default.
    EXPECT_TRUE(music->Value());
    EXPECT_TRUE(onView->activeSelf());
}

}  // namespace
}  // namespace Packs
