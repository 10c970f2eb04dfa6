#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/asset_paths.h"
#include "screens/button_look.h"
#include "screens/confetti.h"
#include "screens/pop_in.h"
#include "screens/popup.h"
#include "screens/popup_frame.h"
#include "screens/style.h"
#include "screens/ui_kit.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace Packs;

namespace {

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the path is returned. A second call with the same name replaces the file.
std::string WriteTemp(const std::string& name, const std::string& text) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

// Half of one 8-bit step, about 0.002. A colour written as hex digits can differ from its float
// form by rounding, but a change of one whole step is still noticed.
bool Near(Color a, Color b) {
    auto close = [](float x, float y) { return std::abs(x - y) < 0.5f / 255; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// The built-in values stand in when the sheet cannot be read, so they must be the sheet's.
TEST(StyleSheet, ShippedSheetReadsCleanlyAndMatchesTheBuiltInLook) {
    Style shipped;
    std::string error;
    // Stops here on failure, since comparing a sheet that was not read would only add misleading
    // errors.
    ASSERT_TRUE(shipped.Load(core::AssetPaths::Default().StyleSheet(), error)) << error;
    const Style builtIn;
    // Pairs a printable name with a pointer to the member, so one loop covers them all and a
    // failure says which entry differs. A new Style colour needs a line here to be compared.
    const std::pair<const char*, Color Style::*> colours[] = {
        {"background", &Style::background},
        {"band", &Style::band},
        {"rankArea", &Style::rankArea},
        {"panel", &Style::panel},
        {"inset", &Style::inset},
        {"shade", &Style::shade},
        {"text", &Style::text},
        {"darkText", &Style::darkText},
        {"mutedText", &Style::mutedText},
        {"accent", &Style::accent},
        {"primary", &Style::primary},
        {"secondary", &Style::secondary},
        {"confirm", &Style::confirm},
        {"danger", &Style::danger},
        {"disabled", &Style::disabled},
        {"shelf", &Style::shelf},
        {"slot", &Style::slot},
        {"switchOff", &Style::switchOff},
    };
    for (const auto& [name, member] : colours)
        EXPECT_TRUE(Near(shipped.*member, builtIn.*member)) << name;
    // Sizes are plain numbers in the sheet, with no hex rounding, so they are held to float
    // equality and not to Near.
    const std::pair<const char*, float Style::*> sizes[] = {
        {"backgroundShade", &Style::backgroundShade},
        {"panelRadius", &Style::panelRadius},
        {"buttonRadius", &Style::buttonRadius},
        {"badgeRadius", &Style::badgeRadius},
        {"trayRadius", &Style::trayRadius},
        {"slotRadius", &Style::slotRadius},
        {"shadowBlur", &Style::shadowBlur},
        {"shadowOffset", &Style::shadowOffset},
        {"shadowAlpha", &Style::shadowAlpha},
        {"buttonLip", &Style::buttonLip},
        {"gap", &Style::gap},
        {"padding", &Style::padding},
    };
    for (const auto& [name, member] : sizes)
        EXPECT_FLOAT_EQ(shipped.*member, builtIn.*member) << name;
    const std::pair<const char*, int Style::*> type[] = {
        {"title", &Style::titleSize}, {"heading", &Style::headingSize},
        {"body", &Style::bodySize},   {"button", &Style::buttonSize},
        {"small", &Style::smallSize}, {"badge", &Style::badgeSize},
    };
    for (const auto& [name, member] : type)
        EXPECT_EQ(shipped.*member, builtIn.*member) << name;
}

TEST(StyleSheet, DamagedSheetsSayWhyAndKeepWhatTheyCannotSet) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    };
    // A bad colour or an unreadable sheet makes the load fail, while a size of the wrong type is
    // passed over and the load still succeeds.
    const Case cases[] = {
        {"a colour set", R"({"palette": {"accent": "#102030"}})", true},
        {"not a colour", R"({"palette": {"accent": "gold", "band": "#000000"}})", false},
        {"short hex", R"({"palette": {"accent": "#12345"}})", false},
        {"not JSON", "{palette", false},
        {"a list", "[1, 2]", false},
        {"a size of the wrong kind", R"({"radius": {"panel": "big"}})", true},
    };
    for (const Case& c : cases) {
        Style style;
        std::string error;
        EXPECT_EQ(style.Load(WriteTemp("style.json", c.text), error), c.ok) << c.what;
        // The message and the result must agree: a failed load gives a reason and a successful one
        // leaves the text empty.
        EXPECT_EQ(error.empty(), c.ok) << c.what << ": " << error;
        // #102030 is 16, 32 and 48 out of 255. In the other cases accent must keep its built-in
        // value, even after a failed load.
        if (std::string(c.what) == "a colour set")
            EXPECT_TRUE(Near(style.accent, {16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1}));
        else
            EXPECT_TRUE(Near(style.accent, Style{}.accent)) << c.what;
        EXPECT_FLOAT_EQ(style.panelRadius, Style{}.panelRadius) << c.what;
    }
    Style style;
    std::string error;
    // The message has to name the file, or a wrong path would be hard to find from the log.
    EXPECT_FALSE(style.Load(testing::TempDir() + "no-such-style.json", error));
    EXPECT_NE(error.find("no-such-style.json"), std::string::npos);
}

class LookTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        ui = std::make_unique<UiKit>(world);
        canvas = ui->Canvas("Canvas", 0);
    }
    std::unique_ptr<UiKit> ui;
    Entity* canvas = nullptr;
};

TEST_F(LookTest, ButtonFaceShowsPressedDisabledAndDimmedAndKeepsAColourGivenLater) {
    Button* button =
        ui->Button(canvas, "B", Anchors::Centered({300, 120}), "Go", {0.2f, 0.4f, 0.8f, 1}, {});
    auto* face = button->entity()->GetComponent<Image>();
    auto* look = button->entity()->GetComponent<ButtonLook>();
    const Color rest = face->color();
    const float lip = face->shape().lip;
    ASSERT_GT(lip, 0);
    backend.Step();

    look->OnPointerDown({});
    backend.Step();
    EXPECT_LT(face->color().b, rest.b) << "pressed is darker";
    EXPECT_LT(face->shape().lip, lip) << "pressed pushes the lip in";
    look->OnPointerUp({});
    backend.Step();
    EXPECT_EQ(face->color(), rest);
    EXPECT_EQ(face->shape().lip, lip);

    button->interactable = false;
    backend.Step();
    EXPECT_TRUE(Near(face->color(), ui->style().disabled));
    button->interactable = true;
    look->dimmed = true;
    backend.Step();
    EXPECT_TRUE(Near(face->color(), ui->style().disabled)) << "dimmed looks disabled";
    look->dimmed = false;
    backend.Step();
    EXPECT_EQ(face->color(), rest);

    // A view that recolours the face makes that its resting colour.
    const Color red{0.9f, 0.1f, 0.1f, 1};
    face->SetColor(red);
    backend.Step();
    look->OnPointerDown({});
    backend.Step();
    look->OnPointerUp({});
    backend.Step();
    EXPECT_EQ(face->color(), red);
}

// A closing dialog takes no more presses, through the canvas group above its buttons; the
// buttons still show their own colours while it shrinks, and only their own flag greys them.
TEST_F(LookTest, AClosingDialogsButtonsKeepTheirColoursAndOnlyTheirOwnFlagGreysThem) {
    PopupFrame f;
    auto* popup = MakePopup<Popup>(*ui, canvas, "Dialog", {800, 600}, "Title", 0.3f, f);
    int clicks = 0;
    Button* go = ui->Button(f.panel, "Go", Anchors::Centered({300, 120}, {0, -100}), "Go",
                            ui->style().confirm, [&clicks] { ++clicks; });
    Button* off = ui->Button(f.panel, "Off", Anchors::Centered({300, 120}, {0, 100}), "Off",
                             ui->style().secondary, {});
    off->interactable = false;
    auto* goFace = go->entity()->GetComponent<Image>();
    auto* offFace = off->entity()->GetComponent<Image>();
    popup->Open();
    backend.RunSeconds(0.5f);
    const Color rest = goFace->color();
    EXPECT_TRUE(Near(rest, ui->style().confirm));
    EXPECT_TRUE(Near(offFace->color(), ui->style().disabled));

    popup->Close();
    for (int frame = 0; frame < 6 && popup->closing(); ++frame) {
        backend.Step();
        EXPECT_EQ(goFace->color(), rest) << "frame " << frame << " of the close";
        EXPECT_TRUE(Near(offFace->color(), ui->style().disabled)) << "frame " << frame;
    }
    ASSERT_TRUE(popup->closing()) << "the close lasts longer than the frames looked at";
    go->Press();
    EXPECT_EQ(clicks, 0) << "but the closing dialog takes no presses";
    backend.RunSeconds(0.5f);
    EXPECT_FALSE(popup->Showing());

    popup->Open();
    backend.Step();
    go->Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(goFace->color(), rest);
}

TEST_F(LookTest, IconSitsBesideALabelAboveOneOrAloneAndAnUnknownOneIsNone) {
    std::string error;
    ASSERT_TRUE(ui->LoadIcons(core::AssetPaths::Default().ButtonIconAtlas(),
                              core::AssetPaths::Default().ButtonIconPicture(), error))
        << error;
    for (const char* name : {"undo", "shuffle", "hint", "pause", "settings", "next", "replay",
                             "play", "close", "check", "gear"})
        EXPECT_NE(ui->Icon(name), nullptr) << name;

    Button* labelled =
        ui->Button(canvas, "L", Anchors::Centered({600, 120}), "Replay", Color::White(), {});
    Image* beside = ui->SetIcon(labelled, "replay");
    ASSERT_NE(beside, nullptr);
    auto* label = labelled->entity()->children()[0]->GetComponent<RectTransform>();
    auto* icon = beside->entity()->GetComponent<RectTransform>();
    backend.Step();
    canvas->GetComponent<engine::Canvas>()->Layout();
    const Rect face = labelled->entity()->GetComponent<RectTransform>()->ScreenRect();
    const Rect glyphRect = icon->ScreenRect();
    EXPECT_GT(glyphRect.x, face.x + face.width * 0.15f) << "the glyph comes in to the text";
    EXPECT_LT(glyphRect.x + glyphRect.width, label->ScreenRect().Center().x - 90)
        << "and stays clear of the word, centred in the label's room";

    Button* stacked =
        ui->Button(canvas, "S", Anchors::Centered({280, 120}), "Shuffle", Color::White(), {}, 44);
    Image* above = ui->SetIcon(stacked, "shuffle", UiKit::IconPlace::Above);
    ASSERT_NE(above, nullptr);
    canvas->GetComponent<engine::Canvas>()->Layout();
    auto* stackedLabel = stacked->entity()->children()[0]->GetComponent<RectTransform>();
    const Rect glyph = above->entity()->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GE(glyph.y, stackedLabel->ScreenRect().y + stackedLabel->ScreenRect().height - 1);

    Button* bare = ui->Button(canvas, "P", Anchors::Centered({140, 140}), "", Color::White(), {});
    EXPECT_NE(ui->SetIcon(bare, "pause"), nullptr);
    EXPECT_EQ(ui->SetIcon(bare, "no-such-icon"), nullptr);
}

TEST_F(LookTest, CelebrationsSettle) {
    auto* star = ui->Rect(canvas, "Star", Anchors::Centered({100, 100}))->entity();
    star->SetActive(false);
    star->AddComponent<PopIn>();
    star->SetActive(true);
    backend.Step();
    EXPECT_LT(star->transform().localScale().x, 1);
    backend.RunSeconds(1);
    EXPECT_FLOAT_EQ(star->transform().localScale().x, 1);

    auto* confetti =
        ui->Rect(canvas, "Confetti", Anchors::Fill())->entity()->AddComponent<Confetti>();
    confetti->colours = {Color::White()};
    confetti->Play();
    ASSERT_TRUE(confetti->playing());
    backend.Step();
    int shown = 0;
    for (Entity* piece : confetti->entity()->children())
        shown += piece->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, confetti->pieces);
    backend.RunSeconds(confetti->seconds + 0.1f);
    EXPECT_FALSE(confetti->playing());
    for (Entity* piece : confetti->entity()->children())
        EXPECT_FALSE(piece->activeSelf()) << "nothing is left moving once it is over";
}

}  // namespace
