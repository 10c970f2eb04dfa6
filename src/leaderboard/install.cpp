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
#include "net/install.h"
#include "saved_data/install.h"
#include "screens/button_template_helper.h"
#include "screens/install.h"
#include "screens/popup_frame.h"
#include "screens/scene_start_actions.h"

namespace Packs {

void LeaderboardConfig::Read(const nlohmann::json& section) {
    using core::json_read::Read;
    Read(section, "url", url);
    Read(section, "appName", appName);
    Read(section, "timeoutSeconds", timeoutSeconds);
    Read(section, "countryUrl", countryUrl);
    Read(section, "topRecordFetchCount", topRecordFetchCount);
}

void LeaderboardInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("server"));
    engine::World& world = installation.world();
    const auto& data = installation.Get<SavedDataInstaller>();
    assets.totalScore = data.Value<SavedDataIntObject>(world, data.assets.progress, "TotalScore");
    net::HttpService* http = installation.Get<net::NetInstaller>().assets.http;

    const int timeout = static_cast<int>(config.timeoutSeconds);
    assets.leaderboard = world.CreateAsset<LeaderboardManager>("LeaderboardManager");
    assets.leaderboard->http = http;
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
}

namespace {

PopupChangeAvatar* BuildChangeAvatar(UiKit& ui, engine::Entity* popups, float closeSeconds,
                                     const LeaderboardAssets& a) {
    PopupFrame f;
    auto* popup = MakePopup<PopupChangeAvatar>(ui, popups, "PopupChangeAvatar", {960, 1300},
                                               "Choose Avatar", closeSeconds, f);
    popup->avatarGetter = a.avatars;
    popup->leaderboardManager = a.leaderboard;
    engine::RectTransform* grid =
        ui.Rect(f.panel, "Grid", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {840, 900}, {0, -170}});
    auto* layout = grid->entity()->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {150, 150};
    layout->spacing = {22, 22};
    layout->columns = 5;
    layout->padding = {8, 0};
    // Every cell presses like the game's other buttons.
    auto base = AvatarItemRecipe();
    ButtonTemplateElement* zoom = ui.zoom;
    ButtonTemplateElement* click = ui.clickSound;
    auto recipe = std::make_shared<const engine::Recipe>(
        [base, zoom, click](engine::World& world, engine::Entity* parent) {
            engine::Entity* e = (*base)(world, parent);
            e->AddComponent<ButtonTemplateHelper>()->elements = {zoom, click};
            return e;
        });
    engine::Entity* cell = ui.world().Build(recipe, grid->entity());
    popup->avatarItem = cell->GetComponent<AvatarItem>();
    ui.Button(
        f.panel, "Save", Anchors::Centered({600, 130}, {0, -560}), "Save", palette::kButtonGreen,
        [popup] { popup->Save(); }, 60);
    return popup;
}

}  // namespace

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
    start->onStart.AddListener([top] { top->Fetch(); });

    auto& screens = installation.Get<ScreensInstaller>();
    assets.changeAvatar = BuildChangeAvatar(*screens.assets.ui, slots.popups,
                                            screens.config.popupCloseSeconds, assets);
}

}  // namespace Packs
