/*
 * Sets up sharing and rating in two steps. Create reads the settings and makes the share and rate
 * assets along with the saved "Rated" flag; Wire then builds the two popups and connects those
 * assets to toasts and analytics. Wire relies on what Create stored, and on the assets of the
 * screens, localisation, analytics, toasts and flow installers, so these must exist first.
 * Afterwards everything runs through listeners, which hold plain pointers to popups and assets
 * that therefore have to live as long as the events do.
 */
#include "sharing/install.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/install.h"
#include "core/json_read.h"
#include "engine/entity.h"
#include "flow/install.h"
#include "localisation/install.h"
#include "localisation/localized_ui.h"
#include "saved_data/install.h"
#include "screens/install.h"
#include "screens/popup_frame.h"
#include "sharing/auto_show_rate_popup.h"
#include "sharing/popup_invite_rate.h"
#include "sharing/popup_share_sheet.h"
#include "toasts/install.h"

namespace Packs {

namespace {

// Null when the channel has no manager yet or the manager has no such popup, so callers must check
// the result.
template <class P>
P* FindPopup(PopupEvent* channel) {
    PopupManager* manager = channel->popupManager();
    return manager ? manager->GetPopup<P>() : nullptr;
}

// MakePopup fills the frame, so the title and panel can be used only after it. The title is passed
// in empty and then bound to a catalogue text.
void BuildShareSheet(UiKit& ui, TextCatalog& texts, engine::Entity* popups, float closeSeconds) {
    PopupFrame f;
    auto* sheet =
        MakePopup<PopupShareSheet>(ui, popups, "PopupShareSheet", {860, 1000}, "", closeSeconds, f);
    Localize(f.title, texts.Text("Share"));
    LocalizedLabel(ui, f.panel, "Hint", Anchors::Centered({780, 104}, {0, 300}),
                   texts.Text("ShareHint"), 42, ui.style().darkText);
    // One column of the targets there are: a hidden one leaves no hole.
    engine::RectTransform* column =
        ui.Rect(f.panel, "Targets", Anchors::Centered({620, 4 * 100 + 3 * 34}, {0, -10}));
    // The cells and gaps add up to the column's height: four rows of 100 and three gaps of 34 make
    // 502. Another target or another size means changing the rectangle above too. Centred at -10,
    // the column runs from 241 down to -261, between the hint's lower edge at 248 and the Close
    // button's upper edge at -325.
    auto* layout = column->entity()->AddComponent<engine::GridLayoutGroup>();
    // Far enough apart that a button's lip and shadow clear the one below.
    layout->cellSize = {620, 100};
    layout->spacing = {0, 34};
    // The targets report their names in English whatever the labels say.
    const struct {
        // The first string names the button's entity, the second is the key of its label in the
        // catalogue.
        const char* name;
        const char* text;
        std::function<void()> pick;
    } targets[] = {
        {"CopyLink", "ShareCopyLink", [sheet] { sheet->CopyLink(); }},
        {"SavePicture", "ShareSavePicture", [sheet] { sheet->SavePicture(); }},
        {"Email", "ShareEmail", [sheet] { sheet->Email(); }},
        {"Browser", "ShareBrowser", [sheet] { sheet->OpenInBrowser(); }},
    };
    for (const auto& t : targets) {
        // The button gets its own copy of the pick function, so it still works after this local
        // table is gone.
        engine::Button* b =
            LocalizedButton(ui, column->entity(), t.name, Anchors::Centered({620, 100}),
                            texts.Text(t.text), ui.style().secondary, t.pick, 44);
        // The string_view makes this compare characters; two plain char pointers would be compared
        // by address.
        if (std::string_view(t.name) == "SavePicture")
            sheet->savePictureButton = b->entity();
    }
    sheet->closeOnBack = true;
    sheet->defaultButton = LocalizedButton(
        ui, f.panel, "Close", Anchors::Centered({620, 110}, {0, -380}), texts.Text("Close"),
        ui.style().primary, [sheet] { sheet->Dismiss(); }, 52);
}

// The popup is returned so that Wire can add its own listener for the opening.
PopupInviteRate* BuildInviteRate(UiKit& ui, TextCatalog& texts, engine::Entity* popups,
                                 float closeSeconds, const SharingAssets& assets,
                                 AnalyticController* analytics) {
    PopupFrame f;
    auto* popup =
        MakePopup<PopupInviteRate>(ui, popups, "PopupInviteRate", {860, 760}, "", closeSeconds, f);
    Localize(f.title, texts.Text("RateTitle"));
    f.title->SetFontSize(62);
    popup->rated = assets.rated;
    LocalizedLabel(ui, f.panel, "Text", Anchors::Centered({800, 120}, {0, 140}),
                   texts.Text("RateText"), 42, ui.style().darkText);
    LocalizedLabel(ui, f.panel, "Stars", Anchors::Centered({760, 120}, {0, 10}),
                   texts.Text("RateStars"), 96, {1.0f, 0.78f, 0.15f, 1});
    // These pointers are copied out so that the button and close listeners hold them by value and
    // not the assets parameter, a reference that ends with this call.
    RateConfig* rate = assets.rate;
    SavedDataBoolObject* rated = assets.rated;
    popup->defaultButton = LocalizedButton(
        ui, f.panel, "Rate", Anchors::Centered({620, 130}, {0, -140}), texts.Text("RateNow"),
        ui.style().confirm,
        [popup, rate, rated] {
            rate->OpenRateLink();
            // This has to come before Close: the onClosed listener below reads the flag, and with
            // it still false a player who pressed Rate would be logged as putting it off.
            rated->SetValue(true);
            popup->Close();
        },
        60);
    LocalizedButton(
        ui, f.panel, "Later", Anchors::Centered({620, 110}, {0, -290}), texts.Text("RateLater"),
        ui.style().primary, [popup] { popup->Close(); }, 52);
    // Closed without rating, by Later or by Escape: put off.
    popup->closeOnBack = true;
    popup->onClosed.AddListener([analytics, rated] {
        if (!rated->Value())
            analytics->LogEvent("rate_popup_later");
    });
    return popup;
}

// What the player is told once a share target has done its work, or failed to: a link on
// the clipboard and a saved picture leave nothing else to see; a mail or a browser window
// that opened speaks for itself.
void ToastShareResults(ShareConfig* share, TextCatalog& texts, ToastEvent* toasts) {
    struct Said {
        std::string target;
        TextLocalizeData* done;  // null: nothing to say
        TextLocalizeData* failed;
    };
    // The texts are looked up once, at wiring. The listener below takes a copy of the whole table,
    // since this one ends with the function.
    std::vector<Said> said{
        {PopupShareSheet::kCopyLink, texts.Text("ToastLinkCopied"),
         texts.Text("ToastCopyLinkFailed")},
        {PopupShareSheet::kSavePicture, texts.Text("ToastPictureSaved"),
         texts.Text("ToastSavePictureFailed")},
        {PopupShareSheet::kEmail, nullptr, texts.Text("ToastEmailFailed")},
        {PopupShareSheet::kBrowser, nullptr, texts.Text("ToastBrowserFailed")},
    };
    share->onShareResult.AddListener(
        [toasts, said](platform::ShareResult result, const std::string& target) {
            // A target that isn't in the table brings no toast.
            for (const Said& s : said)
                if (s.target == target) {
                    // Every result other than Shared picks the failure text. A mail or browser
                    // share that worked passes null on, so the toast call has to accept null as
                    // nothing to show.
                    bool shared = result == platform::ShareResult::Shared;
                    toasts->InvokeEventShowToastLocalize(shared ? s.done : s.failed);
                }
        });
}

}  // namespace

void SharingConfig::Read(const nlohmann::json& section) {
    using core::json_read::Read;
    Read(section, "subject", subject);
    Read(section, "storeHost", storeHost);
    if (section.contains("rateAtLevelIndexes")) {
        // The list is read into a scratch vector and replaces the current levels only when the
        // read succeeds, so a malformed entry leaves them unchanged.
        std::vector<int> levels;
        if (core::json_read::ReadIntArray(section["rateAtLevelIndexes"], levels))
            rateAtLevelIndexes = levels;
    }
}

// The settings are read first because their values are copied into the assets; a later change to
// config would not reach them. The share and rate assets get the same store host. The saved data
// installer must already have its settings, as the "Rated" flag is taken from there.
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
    TextCatalog& texts = *installation.Get<LocalisationInstaller>().assets.texts;
    const float closeSeconds = screens.config.popupCloseSeconds;
    BuildShareSheet(ui, texts, slots.popups, closeSeconds);
    AnalyticController* analytics = installation.Get<AnalyticsInstaller>().assets.controller;
    PopupInviteRate* ratePopup =
        BuildInviteRate(ui, texts, slots.popups, closeSeconds, assets, analytics);
    ToastEvent* toasts = installation.Get<ToastsInstaller>().assets.toastEvent;
    ToastShareResults(assets.share, texts, toasts);
    TextLocalizeData* storeFailed = texts.Text("ToastStoreFailed");
    // Opening the store link can fail after the popup has closed, so the failure is told by a
    // toast and not in the popup.
    assets.rate->onOpenRateLinkFailed.AddListener(
        [toasts, storeFailed] { toasts->InvokeEventShowToastLocalize(storeFailed); });

    // What became of each share and each invitation, for the analytics.
    assets.share->onShared.AddListener([analytics] { analytics->LogShare(); });
    // A second listener on the event that ToastShareResults uses: one share result brings both a
    // toast and a log entry. An empty target is logged as "none", so the field is never blank.
    assets.share->onShareResult.AddListener(
        [analytics](platform::ShareResult result, const std::string& target) {
            analytics->LogEvent("share_result", std::vector<std::pair<std::string, std::string>>{
                                                    {"result", platform::EnumName(result)},
                                                    {"target", target.empty() ? "none" : target}});
        });
    assets.rate->onOpenRateLink.AddListener([analytics] { analytics->LogOpenRateLink(); });

    PopupEvent* channel = screens.assets.popupEvent;
    auto* invite = installation.world()
                       .CreateEntity("AutoShowRatePopup", slots.root)
                       ->AddComponent<AutoShowRatePopup>();
    invite->levelIndexShowRate = config.rateAtLevelIndexes;
    invite->levelIndex = installation.Get<GameComponents::FlowInstaller>().assets.levelIndex;
    // The popup is looked up when the event fires, not now, so the manager need not be on the
    // channel during wiring. Without a manager or popup, nothing opens.
    invite->actionShowRatePopup.AddListener([channel] {
        if (auto* popup = FindPopup<PopupInviteRate>(channel))
            popup->Open();
    });
    SavedDataIntObject* levelIndex = invite->levelIndex;
    // The level index is read each time the popup opens, so the log holds the level of that moment
    // and not the one at wiring.
    ratePopup->onOpen.AddListener([analytics, levelIndex] {
        analytics->LogEvent("rate_popup_shown", "level_index", levelIndex->Value());
    });

    // A won level can be shown off: the result screen's picture goes with the link.
    if (engine::Entity* won = slots.popups->FindChild("PopupLevelCompleted"))
        if (engine::Entity* panel = won->FindChild("Panel")) {
            // The button is added only if the result popup and its panel are already under the
            // popups root, so whatever builds them must run before this; otherwise it is left out
            // without an error. The local pointer lets the listener capture the asset itself and
            // not this installer.
            ShareConfig* share = assets.share;
            LocalizedButton(
                ui, panel, "Share", Anchors::Centered({300, 90}, {240, -100}), texts.Text("Share"),
                ui.style().secondary, [share] { share->ShareWithScreenShoot(); }, 40);
        }
}

}  // namespace Packs
