#include "sharing/install.h"

#include <functional>
#include <string_view>

#include "core/json_read.h"
#include "engine/entity.h"
#include "flow/install.h"
#include "saved_data/install.h"
#include "screens/install.h"
#include "screens/popup_frame.h"
#include "sharing/auto_show_rate_popup.h"
#include "sharing/popup_invite_rate.h"
#include "sharing/popup_share_sheet.h"

namespace Packs {

namespace {

template <class P>
P* FindPopup(PopupEvent* channel) {
    PopupManager* manager = channel->popupManager();
    return manager ? manager->GetPopup<P>() : nullptr;
}

void BuildShareSheet(UiKit& ui, engine::Entity* popups, float closeSeconds) {
    PopupFrame f;
    auto* sheet = MakePopup<PopupShareSheet>(ui, popups, "PopupShareSheet", {860, 1000}, "Share",
                                             closeSeconds, f);
    ui.Label(f.panel, "Hint", Anchors::Centered({760, 90}, {0, 300}),
             "Tell your friends about the game", 44, palette::kDarkText);
    // One column of the targets there are: a hidden one leaves no hole.
    engine::RectTransform* column =
        ui.Rect(f.panel, "Targets", Anchors::Centered({620, 4 * 110 + 3 * 20}, {0, -10}));
    auto* layout = column->entity()->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {620, 110};
    layout->spacing = {0, 20};
    const struct {
        const char* name;
        const char* label;
        std::function<void()> pick;
    } targets[] = {
        {"CopyLink", PopupShareSheet::kCopyLink, [sheet] { sheet->CopyLink(); }},
        {"SavePicture", PopupShareSheet::kSavePicture, [sheet] { sheet->SavePicture(); }},
        {"Email", PopupShareSheet::kEmail, [sheet] { sheet->Email(); }},
        {"Browser", PopupShareSheet::kBrowser, [sheet] { sheet->OpenInBrowser(); }},
    };
    for (const auto& t : targets) {
        engine::Button* b = ui.Button(column->entity(), t.name, Anchors::Centered({620, 110}),
                                      t.label, palette::kButtonBlue, t.pick, 52);
        if (std::string_view(t.name) == "SavePicture")
            sheet->savePictureButton = b->entity();
    }
    ui.Button(
        f.panel, "Close", Anchors::Centered({620, 110}, {0, -380}), "Close", palette::kButton,
        [sheet] { sheet->Dismiss(); }, 52);
}

void BuildInviteRate(UiKit& ui, engine::Entity* popups, float closeSeconds,
                     const SharingAssets& assets) {
    PopupFrame f;
    auto* popup = MakePopup<PopupInviteRate>(ui, popups, "PopupInviteRate", {860, 760},
                                             "Enjoying Tile Trio?", closeSeconds, f);
    popup->rated = assets.rated;
    ui.Label(f.panel, "Text", Anchors::Centered({800, 120}, {0, 140}),
             "A rating in the store helps us a lot.", 42, palette::kDarkText);
    ui.Label(f.panel, "Stars", Anchors::Centered({760, 120}, {0, 10}),
             "\u2605\u2605\u2605\u2605\u2605", 96, {1.0f, 0.78f, 0.15f, 1});
    RateConfig* rate = assets.rate;
    SavedDataBoolObject* rated = assets.rated;
    ui.Button(
        f.panel, "Rate", Anchors::Centered({620, 130}, {0, -140}), "Rate now",
        palette::kButtonGreen,
        [popup, rate, rated] {
            rate->OpenRateLink();
            rated->SetValue(true);
            popup->Close();
        },
        60);
    ui.Button(
        f.panel, "Later", Anchors::Centered({620, 110}, {0, -290}), "Later", palette::kButton,
        [popup] { popup->Close(); }, 52);
}

}  // namespace

void SharingConfig::Read(const nlohmann::json& section) {
    using core::json_read::Read;
    Read(section, "subject", subject);
    Read(section, "storeHost", storeHost);
    if (section.contains("rateAtLevelIndexes")) {
        std::vector<int> levels;
        if (core::json_read::ReadIntArray(section["rateAtLevelIndexes"], levels))
            rateAtLevelIndexes = levels;
    }
}

void SharingInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("sharing"));
    engine::World& world = installation.world();
    const auto& data = installation.Get<SavedDataInstaller>();
    assets.rated = data.Value<SavedDataBoolObject>(world, data.assets.settings, "Rated");
    assets.share = world.CreateAsset<ShareConfig>("ShareConfig");
    assets.share->subject = config.subject;
    assets.share->storeHost = config.storeHost;
    assets.rate = world.CreateAsset<RateConfig>("RateConfig");
    assets.rate->storeHost = config.storeHost;
}

void SharingInstaller::Wire(engine::Installation& installation, const engine::SceneSlots& slots) {
    auto& screens = installation.Get<ScreensInstaller>();
    UiKit& ui = *screens.assets.ui;
    const float closeSeconds = screens.config.popupCloseSeconds;
    BuildShareSheet(ui, slots.popups, closeSeconds);
    BuildInviteRate(ui, slots.popups, closeSeconds, assets);

    PopupEvent* channel = screens.assets.popupEvent;
    auto* invite = installation.world()
                       .CreateEntity("AutoShowRatePopup", slots.root)
                       ->AddComponent<AutoShowRatePopup>();
    invite->levelIndexShowRate = config.rateAtLevelIndexes;
    invite->levelIndex = installation.Get<GameComponents::FlowInstaller>().assets.levelIndex;
    invite->actionShowRatePopup.AddListener([channel] {
        if (auto* popup = FindPopup<PopupInviteRate>(channel))
            popup->Open();
    });

    // A won level can be shown off: the result screen's picture goes with the link.
    if (engine::Entity* won = slots.popups->FindChild("PopupLevelCompleted"))
        if (engine::Entity* panel = won->FindChild("Panel")) {
            ShareConfig* share = assets.share;
            ui.Button(
                panel, "Share", Anchors::Centered({170, 90}, {340, -100}), "Share",
                palette::kButtonBlue, [share] { share->ShareWithScreenShoot(); }, 42);
        }
}

}  // namespace Packs
