/*
 * Drives toasts from the event channel to the screen and checks which messages are visible, with
 * what text and in what order. The fixture wires a channel, a controller and a view by hand around
 * an inactive template message. A test raises an event on the channel, the enabled controller
 * passes it to the view, and the message appears as a child of the view's entity. Time moves only
 * when a test runs the backend, so showing and hiding are checked against simulated seconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/entity.h"
#include "engine/ui.h"
#include "localisation/current_language.h"
#include "localisation/language_fixture.h"
#include "toasts/toast_controller.h"
#include "toasts/toast_event.h"
#include "toasts/toast_message_view.h"
#include "toasts/toast_view.h"

using namespace Packs;

namespace {

class ToastsTest : public testing_support::LanguageTest {
  protected:
    ToastsTest() {
        auto recipe = std::make_shared<const engine::Recipe>(
            [](engine::World& world, engine::Entity* parent) {
                engine::Entity* e = world.CreateEntity("Toast", parent);
                // The template stays inactive, so it is never on screen itself; only the messages
                // made from it are.
                e->SetActive(false);
                e->AddComponent<engine::RectTransform>()->anchoredPosition = {0, 300};
                auto* message = e->AddComponent<ToastMessageView>();
                // The tests' waits are chosen around this 1.5 s: a toast is still up after 1.4 s
                // and gone after 1.6 s.
                message->showTime = 1.5f;
                engine::Entity* label = world.CreateEntity("Text", e);
                message->textView = label->AddComponent<engine::Text>();
                return e;
            });
        engine::Entity* screen = world.CreateEntity("Toasts");
        // The screen is inactive while it is put together, so the controller becomes active only
        // once its channel and view are set.
        screen->SetActive(false);
        view = screen->AddComponent<ToastView>();
        view->toastMessageView = world.Build(recipe, screen)->GetComponent<ToastMessageView>();
        view->toastMessageView->transform().SetLocalPosition({0, 300, 0});
        controller = screen->AddComponent<ToastController>();
        controller->toastEvent = channel;
        controller->toastView = view;
        screen->SetActive(true);
    }

    // The toasts on screen, oldest first.
    std::vector<ToastMessageView*> Shown() const {
        std::vector<ToastMessageView*> out;
        // Passing false leaves out inactive objects, so hidden messages waiting for reuse are not
        // counted.
        for (auto* m : view->entity()->GetComponentsInChildren<ToastMessageView>(false))
            if (m != view->toastMessageView)
                out.push_back(m);
        return out;
    }

    // Member initialisers run before the constructor's body, which hands this channel to the
    // controller; `world` comes from the base class and already exists.
    ToastEvent* channel = world.CreateAsset<ToastEvent>("ToastEvent");
    ToastView* view = nullptr;
    ToastController* controller = nullptr;
};

TEST_F(ToastsTest, TwoToastsInOneFrameBothShowInPlaceAndEachHidesAfterShowTime) {
    channel->InvokeEventShowToast("first");
    channel->InvokeEventShowToast("second");
    std::vector<ToastMessageView*> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0]->textView->text(), "first");
    EXPECT_EQ(shown[1]->textView->text(), "second");
    for (ToastMessageView* m : shown) {
        EXPECT_EQ(m->transform().localPosition().y, 300) << "where the template lies";
        EXPECT_EQ(m->transform().localScale().x, 1);
        EXPECT_NE(m->textView, view->toastMessageView->textView) << "a label of its own";
    }

    backend.RunSeconds(1.4f);
    EXPECT_EQ(Shown().size(), 2u);
    backend.RunSeconds(0.2f);
    EXPECT_TRUE(Shown().empty());
    // The pointers taken earlier still hold after hiding, because a hidden message goes back to
    // the pool rather than being destroyed.
    EXPECT_EQ(shown[0]->PoolerStatus, ObjPoolerStatus::Inactive);
}

TEST_F(ToastsTest, EachToastKeepsItsOwnTimeAndHiddenOnesAreReused) {
    channel->InvokeEventShowToast("first");
    ToastMessageView* first = Shown().at(0);
    backend.RunSeconds(1.0f);
    channel->InvokeEventShowToast("second");
    // "first" has now had 1.0 + 0.6 = 1.6 s and is gone, while "second" has had only 0.6 s.
    backend.RunSeconds(0.6f);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0]->textView->text(), "second");
    backend.RunSeconds(1.0f);
    EXPECT_TRUE(Shown().empty());

    channel->InvokeEventShowToast("third");
    EXPECT_EQ(Shown().at(0), first) << "the pool hands the first hidden message out again";
    EXPECT_EQ(first->textView->text(), "third");
}

TEST_F(ToastsTest, TheNewestToastIsDrawnOverTheOlderOnes) {
    channel->InvokeEventShowToast("first");
    backend.RunSeconds(1.0f);
    channel->InvokeEventShowToast("second");
    backend.RunSeconds(0.6f);  // "first" hides; its object lies before "second"'s
    // "third" takes over the object "first" left, which must move behind "second" in child order
    // to be drawn on top.
    channel->InvokeEventShowToast("third");
    std::vector<ToastMessageView*> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->textView->text(), "second");
    EXPECT_EQ(shown[1]->textView->text(), "third") << "a reused object is drawn last, on top";
}

TEST_F(ToastsTest, AToastWithNoControllerEnabledIsLostQuietly) {
    controller->SetEnabled(false);
    channel->InvokeEventShowToast("lost");
    channel->InvokeEventShowToastLocalize(Text({{Language("en"), "lost too"}}, nullptr));
    backend.Step();
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(log->entries.empty());

    // This channel has no controller at all, so even null text must pass without a log entry.
    auto* lonely = world.CreateAsset<ToastEvent>("Unwired");
    lonely->InvokeEventShowToast("nobody listens");
    lonely->InvokeEventShowToastLocalize(nullptr);
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(ToastsTest, ALocalisedToastIsInTheSelectedLanguage) {
    LanguageInfo* en = Language("en");
    LanguageInfo* de = Language("de");
    TextLocalizeData* offline = Text({{en, "No connection"}, {de, "Keine Verbindung"}}, en);
    CurrentLanguage::SetSelectedLanguage("de");
    channel->InvokeEventShowToastLocalize(offline);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0]->textView->text(), "Keine Verbindung");
}

}  // namespace
