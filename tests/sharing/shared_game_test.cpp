// The assembled game's share sheet and rating popup, pressed as a player presses them: what
// the player is told, and what the analytics hear.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/installers.h"
#include "app/scenes/game_scene.h"
#include "engine/ui.h"
#include "flow/install.h"
#include "localisation/current_language.h"
#include "localisation/install.h"
#include "platform/file_io.h"
#include "screens/install.h"
#include "sharing/install.h"
#include "sharing/popup_invite_rate.h"
#include "sharing/popup_share_sheet.h"
#include "sharing_fakes.h"
#include "support/engine_fixture.h"
#include "toasts/install.h"

namespace {

// Starts from the game's own config and overrides what a test must control: storage stays in
// memory, the server address is on loopback, and the rating popup is due at level index 4, the
// value the rating tests set. A missing file becomes an empty object, in which the nested keys are
// created on assignment.
nlohmann::json Config() {
    auto text = platform::ReadFileBytes(core::AssetPaths::Default().GameConfig());
    nlohmann::json config = nlohmann::json::parse(text.value_or("{}"), nullptr, false);
    config["storage"]["inMemory"] = true;
    config["server"]["url"] = "http://127.0.0.1:9";
    config["sharing"]["rateAtLevelIndexes"] = {4};
    return config;
}

class SharedGameTest : public testing_support::EngineTest {
  protected:
    SharedGameTest() : installation(world, Config(), core::AssetPaths::Default()) {
        app::InstallGame(installation);
        app::BuildGameScene(installation);
        // Thirty frames pass before any test body runs, so the scene has had time to start.
        backend.RunFrames(30);
    }

    // Presses the showing button `name` (within `popup`, if given) where it lies on the screen.
    void Press(const std::string& name, engine::Component* popup = nullptr) {
        // With a popup given, only buttons below its entity count, which keeps apart buttons of
        // the same name in different popups.
        engine::Entity* root = popup ? popup->entity() : nullptr;
        for (engine::Button* b : world.FindObjectsOfType<engine::Button>()) {
            if (b->entity()->name != name || !b->entity()->activeInHierarchy())
                continue;
            if (root && !b->entity()->IsChildOf(root))
                continue;
            // The tap goes to a point on the screen, not to the button object, so it takes the way
            // a player's touch takes.
            backend.Tap(b->entity()->GetComponent<engine::RectTransform>()->ScreenRect().Center());
            // The frames let the press take effect before the caller looks at popups, toasts or
            // the log.
            backend.RunFrames(30);
            return;
        }
        // FAIL returns from Press only; the calling test goes on with the failure recorded.
        FAIL() << "no button " << name << " showing";
    }
    // The settings stay open under the sheet, so closing the sheet leads back to them.
    void OpenShareSheetFromTheSettings() {
        Press("Settings");
        Press("ShareGame");
        ASSERT_TRUE(Sheet()->Showing());
    }
    template <class P>
    P* Popup() {
        return installation.Get<Packs::ScreensInstaller>()
            .assets.popupEvent->popupManager()
            ->GetPopup<P>();
    }
    Packs::PopupShareSheet* Sheet() { return Popup<Packs::PopupShareSheet>(); }
    Packs::PopupInviteRate* RatePopup() { return Popup<Packs::PopupInviteRate>(); }
    // The toasts on screen now.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        Packs::ToastView* view = installation.Get<Packs::ToastsInstaller>().assets.toastView;
        // Messages not active in the hierarchy are passed over, so a toast that has gone does not
        // count.
        for (auto* m : view->entity()->GetComponentsInChildren<Packs::ToastMessageView>(false))
            if (m->entity()->activeInHierarchy())
                out.push_back(m->textView->text());
        return out;
    }
    // Looks the key up in the language selected now, so expectations do not depend on which
    // language the game starts in.
    std::string Says(const std::string& key) {
        Packs::TextCatalog& texts = *installation.Get<Packs::LocalisationInstaller>().assets.texts;
        return texts.Text(key)->GetText(Packs::CurrentLanguage::SelectedLanguage());
    }
    // The line must be given in full, with each parameter in brackets and a line break after it.
    // The tests need a whole match: they expect no "share" in runs where "share_result" was
    // logged.
    bool Heard(const std::string& analyticsLine) {
        return log->Contains(core::LogLevel::Info, "[Analytics] EventName:" + analyticsLine);
    }

    // Declared before installation, so it is built first and destroyed last and is there for the
    // installation's whole life.
    testing_support::FakeDesktop desktop;
    engine::Installation installation;
};

// One way out of the share sheet. toast is a text key that Says looks up, while result and target
// are the literal values expected in the analytics line.
struct TargetCase {
    const char* name;
    const char* button;
    bool works;
    const char* toast;  // "" for none
    const char* result;
    const char* target;
};

// GoogleTest finds this by its name and prints the case's name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class ShareTargetTest : public SharedGameTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(ShareTargetTest, ThePlayerIsToldWhatNeedsAWordAndTheAnalyticsHearEveryAnswer) {
    const TargetCase& c = GetParam();
    // Set before the press, because the press is what makes the game ask the desktop.
    desktop.works = c.works;
    OpenShareSheetFromTheSettings();
    Press(c.button, Sheet());
    // Stays empty for a case without a toast, so the comparison below also fails on a toast nobody
    // expected.
    std::vector<std::string> expected;
    if (*c.toast)
        expected.push_back(Says(c.toast));
    EXPECT_EQ(Toasts(), expected);
    // For LinkCopied the line is "share_result => (result, Shared)", then "(target, Copy link)",
    // each ending in a line break.
    EXPECT_TRUE(Heard(std::string("share_result => (result, ") + c.result + ")\n(target, " +
                      c.target + ")\n"));
    // share_result is logged for every case, the separate "share" event only when something was
    // shared.
    EXPECT_EQ(Heard("share"), std::string(c.result) == "Shared");
}

// The name of each case becomes part of its test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareTargetTest,
    testing::Values(TargetCase{"LinkCopied", "CopyLink", true, "ToastLinkCopied", "Shared",
                               "Copy link"},
                    TargetCase{"NoClipboard", "CopyLink", false, "ToastCopyLinkFailed", "NotShared",
                               "Copy link"},
                    // The browser window that opens says it all.
                    TargetCase{"BrowserOpened", "Browser", true, "", "Shared", "Open in browser"},
                    TargetCase{"NoBrowser", "Browser", false, "ToastBrowserFailed", "NotShared",
                               "Open in browser"},
                    TargetCase{"Closed", "Close", true, "", "NotShared", "none"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SharedGameTest, TheRatePopupIsReportedShownAndPutOff) {
    // Index 4 is the one Config lists in rateAtLevelIndexes, so reaching it brings up the popup.
    installation.Get<GameComponents::FlowInstaller>().assets.levelIndex->SetValue(4);
    backend.RunFrames(30);
    ASSERT_TRUE(RatePopup()->Showing());
    EXPECT_TRUE(Heard("rate_popup_shown => (level_index, 4)\n"));
    Press("Later", RatePopup());
    EXPECT_TRUE(Heard("rate_popup_later"));
    // Putting the popup off must not count as going to the store.
    EXPECT_FALSE(Heard("open_rate_link"));
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(SharedGameTest, EscapeClosesTheSheetUnsharedAndPutsTheInvitationOff) {
    // One press closes only the popup on top, so leaving the sheet and the settings takes two.
    auto escape = [this] {
        world.input.KeyDown(engine::KeyCode::Escape);
        backend.RunFrames(30);
    };
    OpenShareSheetFromTheSettings();
    escape();
    EXPECT_FALSE(Sheet()->Showing());
    // Escape is reported like the Close button: nothing shared and target none.
    EXPECT_TRUE(Heard("share_result => (result, NotShared)\n(target, none)\n"));
    escape();  // and the settings under it

    installation.Get<GameComponents::FlowInstaller>().assets.levelIndex->SetValue(4);
    backend.RunFrames(30);
    ASSERT_TRUE(RatePopup()->Showing());
    escape();
    EXPECT_FALSE(RatePopup()->Showing());
    // Escape on the invitation is reported as if the player had pressed Later.
    EXPECT_TRUE(Heard("rate_popup_later"));
}

// The parameter says whether the desktop manages to open the store page.
class RateLinkTest : public SharedGameTest, public testing::WithParamInterface<bool> {};

TEST_P(RateLinkTest, RatingIsReportedAndAStorePageThatWillNotOpenIsSaid) {
    desktop.works = GetParam();
    installation.Get<GameComponents::FlowInstaller>().assets.levelIndex->SetValue(4);
    backend.RunFrames(30);
    Press("Rate", RatePopup());
    // The event tells of the player's choice, so it is expected even when the page does not open.
    EXPECT_TRUE(Heard("open_rate_link"));
    EXPECT_FALSE(Heard("rate_popup_later"));
    EXPECT_EQ(desktop.opened.size(), 1u) << "asked either way";
    // A page that opens needs no toast; one that does not gives exactly one, the store failure
    // text.
    EXPECT_EQ(Toasts(), GetParam() ? std::vector<std::string>{}
                                   : std::vector<std::string>{Says("ToastStoreFailed")});
}

INSTANTIATE_TEST_SUITE_P(Cases, RateLinkTest, testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "StorePageOpens" : "NothingOpensIt");
});

}  // namespace
