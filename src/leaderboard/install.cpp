/*
 * Sets up the leaderboard in two steps. Create reads the configuration and makes the long-lived
 * assets: the server client, the all-time top list, the country lookup, the avatars and the medal
 * sprites. Wire then adds the sync components and the popups to a scene and points them at those
 * assets, so it must run after Create. Both take what they need from other installers through Get,
 * whose assets have to be filled in by then.
 */
#include "leaderboard/install.h"

#include <memory>

#include "core/json_read.h"
#include "engine/entity.h"
#include "engine/ui.h"
#include "icons/avatar_atlas.h"
#include "leaderboard/auto_sync_public_data.h"
#include "leaderboard/avatar_item.h"
#include "leaderboard/avatar_item_template.h"
#include "leaderboard/sync_score.h"
#include "localisation/install.h"
#include "localisation/localized_ui.h"
#include "net/install.h"
#include "platform/device_info.h"
#include "saved_data/install.h"
#include "screens/button_template_helper.h"
#include "screens/install.h"
#include "screens/popup_frame.h"
#include "screens/scene_start_actions.h"
#include "toasts/install.h"

namespace Packs {

// The popup's three settings come from the leaderboard section but land in the nested popup
// struct, which Wire later hands to the popup builder.
void LeaderboardConfig::Read(const nlohmann::json& server, const nlohmann::json& leaderboard,
                             const nlohmann::json& device) {
    using core::json_read::Read;
    Read(server, "url", url);
    Read(server, "appName", appName);
    Read(server, "timeoutSeconds", timeoutSeconds);
    Read(server, "countryUrl", countryUrl);
    Read(server, "topRecordFetchCount", topRecordFetchCount);
    Read(leaderboard, "recordCount", popup.recordCount);
    Read(leaderboard, "nameCharacterCount", popup.nameCharacterCount);
    Read(leaderboard, "nameCharacterLimit", popup.nameCharacterLimit);
    Read(device, "reachability", reachability);
}

namespace {

// Any text other than the two forcing words, a misspelt one included, clears the override and so
// behaves as "auto".
void ApplyReachability(const std::string& setting) {
    using platform::NetworkReachability;
    if (setting == "reachable")
        platform::DeviceInfo::SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    else if (setting == "unreachable")
        platform::DeviceInfo::SetReachability(NetworkReachability::NotReachable);
    else
        platform::DeviceInfo::SetReachability(std::nullopt);
}

// Cuts one 384 by 128 picture into three squares of 128, at x = 0, 128 and 256, named Medal1 to
// Medal3. The sprites share the texture, and `out` must have room for three.
void LoadMedals(engine::World& world, const core::AssetPaths& paths, engine::Sprite* out[3]) {
    auto* texture = world.CreateAsset<engine::Texture>("MedalTexture");
    texture->path = paths.MedalPicture();
    texture->width = 384;
    texture->height = 128;
    for (int i = 0; i < 3; ++i) {
        out[i] = world.CreateAsset<engine::Sprite>("Medal" + std::to_string(i + 1));
        out[i]->texture = texture;
        out[i]->rect = {128.0f * static_cast<float>(i), 0, 128, 128};
    }
}

}  // namespace

void LeaderboardInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("server"), installation.Section("leaderboard"),
                installation.Section("device"));
    // Applied before the assets below are made, so the forced or system answer is already in place
    // for them.
    ApplyReachability(config.reachability);
    engine::World& world = installation.world();
    const auto& data = installation.Get<SavedDataInstaller>();
    // Wire gives this same saved object to SyncScore as the local score.
    assets.totalScore = data.Value<SavedDataIntObject>(world, data.assets.progress, "TotalScore");
    net::HttpService* http = installation.Get<net::NetInstaller>().assets.http;

    // The cast drops the fraction: 10.7 becomes 10, and anything below 1 becomes 0.
    const int timeout = static_cast<int>(config.timeoutSeconds);
    assets.leaderboard = world.CreateAsset<LeaderboardManager>("LeaderboardManager");
    assets.leaderboard->http = http;
    // Paths are appended as they are, so the configured base must not end in a slash, or the
    // address would hold two in a row.
    assets.leaderboard->urlLogin = config.url + "/login";
    assets.leaderboard->urlUpdateUser = config.url + "/update";
    assets.leaderboard->urlGetTop = config.url + "/top";
    assets.leaderboard->appName = config.appName;
    assets.leaderboard->timeOut = timeout;
    assets.topScore = world.CreateAsset<TopScoreDataObject>("TopScoreAllTime");
    assets.topScore->leaderboardManager = assets.leaderboard;
    assets.topScore->timeSpanType = TimeSpanType::All;
    assets.topScore->recordFetchCount = config.topRecordFetchCount;
    assets.location = world.CreateAsset<LocationFinder>("LocationFinder");
    assets.location->http = http;
    assets.location->urlGet = config.countryUrl.empty() ? config.url + "/json" : config.countryUrl;
    assets.location->timeOut = timeout;
    assets.avatars = world.CreateAsset<AvatarGetter>("AvatarGetter");
    assets.avatars->iconStore = LoadAvatarIconStore(world, installation.paths().AvatarAtlas());
    assets.avatars->leaderboardManager = assets.leaderboard;
    LoadMedals(world, installation.paths(), assets.medals);
}

namespace {

// Builds the avatar chooser. MakePopup fills the frame `f`, whose panel and title the later steps
// use; the title is passed empty because Localize supplies it.
PopupChangeAvatar* BuildChangeAvatar(UiKit& ui, TextCatalog& texts, engine::Entity* popups,
                                     float closeSeconds, const LeaderboardAssets& a) {
    PopupFrame f;
    auto* popup = MakePopup<PopupChangeAvatar>(ui, popups, "PopupChangeAvatar", {960, 1300}, "",
                                               closeSeconds, f);
    Localize(f.title, texts.Text("ChooseAvatar"));
    popup->avatarGetter = a.avatars;
    popup->leaderboardManager = a.leaderboard;
    engine::RectTransform* grid =
        ui.Rect(f.panel, "Grid", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {840, 900}, {0, -170}});
    auto* layout = grid->entity()->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {150, 150};
    layout->spacing = {22, 22};
    layout->columns = 5;
    layout->padding = {8, 0};
    // Every cell presses like the game's other buttons. The chosen one stands in a ring of
    // the confirm colour with a check mark in its corner (where the round picture leaves
    // room, since the picture is drawn after it); the others sit on a quiet tile.
    auto base = AvatarItemRecipe();
    // Copied into locals so that the recipe captures values and not `ui`; the recipe is a shared
    // object and may be run after this function has returned.
    ButtonTemplateElement* zoom = ui.zoom;
    ButtonTemplateElement* click = ui.clickSound;
    const Style style = ui.style();
    engine::Sprite* check = ui.Icon("check");
    auto recipe = std::make_shared<const engine::Recipe>(
        [base, zoom, click, style, check](engine::World& world, engine::Entity* parent) {
            // The base recipe builds the cell, then the loop restyles its children by name.
            // Renaming "Active", "Inactive" or "Picture" in AvatarItemRecipe without changing it
            // here would leave that child unstyled, with no error.
            engine::Entity* e = (*base)(world, parent);
            e->AddComponent<ButtonTemplateHelper>()->elements = {zoom, click};
            // Invisible, yet still present as the area that takes the press.
            e->GetComponent<engine::Image>()->SetColor(engine::Color::Clear());
            for (engine::Entity* child : e->children()) {
                auto* image = child->GetComponent<engine::Image>();
                auto* rt = child->GetComponent<engine::RectTransform>();
                if (!image || !rt)
                    continue;
                if (child->name == "Active") {
                    image->SetColor(style.confirm);
                    engine::Shape imageShape = style.Rounded(40);
                    imageShape.shadowBlur = 16;
                    imageShape.shadowOffset = {0, -5};
                    imageShape.shadowAlpha = 0.35f;
                    image->SetShape(imageShape);
                    // On a stretched rect sizeDelta is added to the parent's size: in a 150 cell
                    // this look is 164 wide and the picture, at -18, is 132, so the colour shows
                    // round it.
                    rt->sizeDelta = {14, 14};
                    // Added under `child`, not under `e`, so the list of children being walked
                    // does not change.
                    engine::Entity* mark = world.CreateEntity("Check", child);
                    auto* mt = mark->AddComponent<engine::RectTransform>();
                    // Pinned to the top right corner and moved 10 inwards on both axes. The radius
                    // of 29 is half of 58, which makes the square a disc.
                    mt->anchorMin = mt->anchorMax = {1, 1};
                    mt->sizeDelta = {58, 58};
                    mt->anchoredPosition = {-10, -10};
                    auto* disc = mark->AddComponent<engine::Image>();
                    disc->SetColor(style.confirm);
                    disc->raycastTarget = false;
                    disc->SetShape(style.Rounded(29));
                    engine::Entity* glyph = world.CreateEntity("Glyph", mark);
                    auto* gt = glyph->AddComponent<engine::RectTransform>();
                    gt->anchorMin = {0, 0};
                    gt->anchorMax = {1, 1};
                    gt->sizeDelta = {-14, -14};
                    auto* gi = glyph->AddComponent<engine::Image>();
                    gi->SetSprite(check);
                    gi->raycastTarget = false;
                } else if (child->name == "Inactive") {
                    image->SetColor(style.inset);
                    image->SetShape(style.Rounded(34));
                } else if (child->name == "Picture") {
                    rt->sizeDelta = {-18, -18};
                }
            }
            return e;
        });
    // The popup keeps the AvatarItem of this one cell, which the base recipe has put on the
    // returned root.
    engine::Entity* cell = ui.world().Build(recipe, grid->entity());
    popup->avatarItem = cell->GetComponent<AvatarItem>();
    popup->defaultButton = LocalizedButton(
        ui, f.panel, "Save", Anchors::Centered({600, 130}, {0, -560}), texts.Text("Save"),
        ui.style().confirm, [popup] { popup->Save(); }, 60);
    ui.SetIcon(popup->defaultButton, "check");
    AddCloseButton(ui, f, [popup] { popup->Close(); });
    popup->closeOnBack = true;
    return popup;
}

}  // namespace

// Puts the sync services under the scene's root and builds both popups, storing them in `assets`.
void LeaderboardInstaller::Wire(engine::Installation& installation,
                                const engine::SceneSlots& slots) {
    engine::Entity* services = installation.world().CreateEntity("Leaderboard", slots.root);
    auto* sync = services->AddComponent<SyncScore>();
    sync->leaderboardManager = assets.leaderboard;
    sync->topScoreDataObject = assets.topScore;
    sync->localScoreObject = assets.totalScore;
    auto* publicData = services->AddComponent<AutoSyncPublicData>();
    publicData->leaderboardManager = assets.leaderboard;
    publicData->locationFinder = assets.location;
    publicData->avatarGetter = assets.avatars;
    auto* start = services->AddComponent<SceneStartActions>();
    TopScoreDataObject* top = assets.topScore;
    // Captures the asset pointer itself, so the listener does not depend on this installer.
    start->onStart.AddListener([top] { top->Fetch(); });

    auto& screens = installation.Get<ScreensInstaller>();
    TextCatalog& texts = *installation.Get<LocalisationInstaller>().assets.texts;
    // `assets` goes in while its popup members are not yet filled; the builder reads just the
    // avatars and the leaderboard from it.
    assets.changeAvatar = BuildChangeAvatar(*screens.assets.ui, texts, slots.popups,
                                            screens.config.popupCloseSeconds, assets);
    LeaderboardPopupNeeds needs;
    needs.leaderboard = assets.leaderboard;
    needs.avatars = assets.avatars;
    needs.settings = installation.Get<SavedDataInstaller>().assets.settings;
    for (int i = 0; i < 3; ++i)
        needs.medals[i] = assets.medals[i];
    // Both popups close at the same speed, taken from the screens' configuration.
    needs.closeSeconds = screens.config.popupCloseSeconds;
    needs.texts = &texts;
    needs.toasts = installation.Get<ToastsInstaller>().assets.toastEvent;
    // Uses config.popup as Create read it, so changes made to it after this call are not picked up
    // by this line.
    assets.leaderboardPopup =
        BuildLeaderboardPopup(*screens.assets.ui, slots.popups, needs, config.popup);
}

}  // namespace Packs
