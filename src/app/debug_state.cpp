#include "app/debug_state.h"

#include <nlohmann/json.hpp>

#include "ads/install.h"
#include "board/bottom_tray_view.h"
#include "board/cell_in_tray.h"
#include "board/icon_cell_view.h"
#include "board/map_camera_view.h"
#include "board/map_view.h"
#include "board/slot_view.h"
#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/ui.h"
#include "flow/install.h"
#include "flow/level_generator.h"
#include "leaderboard/install.h"
#include "screens/install.h"

namespace app {

namespace {

nlohmann::ordered_json Point(engine::Vec2 p) {
    return {{"x", static_cast<int>(p.x + 0.5f)}, {"y", static_cast<int>(p.y + 0.5f)}};
}

// Every active button below `root`, by entity name, at its centre.
void Buttons(engine::Entity* root, const ToWindow& toWindow, nlohmann::ordered_json& out) {
    for (engine::Selectable* b : root->GetComponentsInChildren<engine::Selectable>(false)) {
        auto* rt = b->entity()->GetComponent<engine::RectTransform>();
        if (!rt)
            continue;
        out[b->entity()->name] = Point(toWindow(rt->ScreenRect().Center()));
    }
}

}  // namespace

std::string DescribeGameState(const engine::Installation& installation, const ToWindow& toWindow) {
    engine::World& world = installation.world();
    const auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    const auto& leaderboard = installation.Get<Packs::LeaderboardInstaller>().assets;
    Packs::PopupEvent* popupEvent = installation.Get<Packs::ScreensInstaller>().assets.popupEvent;
    nlohmann::ordered_json j;
    j["frame"] = world.time.frameCount;
    GameComponents::LevelGenerator* generator = flow.levelGenerator->Instance();
    GameComponents::MapView* map = generator ? generator->CurrentMap() : nullptr;
    j["scene"] = map ? "game" : "startup";
    if (!map)
        return j.dump();
    j["level"] = flow.levelIndex->Value();
    j["score"] = leaderboard.totalScore->Value();
    engine::Camera* cam = map->mapCameraView ? map->mapCameraView->Cam() : nullptr;
    auto tiles = nlohmann::ordered_json::array();
    int shown = 0;
    for (GameComponents::IIconCellView* cell : map->FindAllIconCellView(false)) {
        ++shown;
        if (!cell->CanCollect() || !cam)
            continue;
        engine::Vec3 s = cam->WorldToScreenPoint(cell->GetWorldPosition());
        auto p = Point(toWindow({s.x, s.y}));
        p["icon"] = cell->IconIndex();
        tiles.push_back(p);
    }
    j["boardTiles"] = shown;
    j["free"] = tiles;
    auto tray = nlohmann::ordered_json::array();
    if (auto* t = map->GetBottomTrayView())
        for (GameComponents::CellInTray* c : t->GetListCellInTray())
            tray.push_back(c->IconIndex());
    j["tray"] = tray;
    auto slots = nlohmann::ordered_json::array();
    if (auto* t = map->GetBottomTrayView(); t && cam)
        for (auto* slot : t->slotViews) {
            engine::Vec3 s = cam->WorldToScreenPoint(slot->transform().position());
            slots.push_back(Point(toWindow({s.x, s.y})));
        }
    j["slots"] = slots;
    auto popups = nlohmann::ordered_json::array();
    nlohmann::ordered_json buttons = nlohmann::ordered_json::object();
    if (auto* manager = popupEvent->popupManager()) {
        for (Packs::Popup* p : manager->GetShowingPopup()) {
            popups.push_back(p->entity()->name);
            Buttons(p->entity(), toWindow, buttons);
        }
    }
    j["popups"] = popups;
    if (popups.empty())
        for (engine::Canvas* c : engine::Canvas::AllSorted(world))
            Buttons(c->entity(), toWindow, buttons);
    // Ads on screen, and the places a player would click on them.
    const auto& ads = installation.Get<Packs::AdsInstaller>().assets;
    nlohmann::ordered_json ad = nlohmann::ordered_json::object();
    if (Packs::AdPresenterView* view = ads.presenter) {
        ad["banner"] = view->bannerStrip->activeSelf();
        if (ad["banner"]) {
            engine::Rect r = view->bannerStrip->GetComponent<engine::RectTransform>()->ScreenRect();
            engine::Vec2 lo = toWindow({r.x, r.y}), hi = toWindow({r.x + r.width, r.y + r.height});
            ad["bannerTop"] = static_cast<int>(std::min(lo.y, hi.y) + 0.5f);
        }
        ad["card"] = view->CardShowing();
        if (view->CardShowing()) {
            ad["headline"] = view->cardHeadline->text;
            ad["countdown"] = view->cardCountdown->text;
            Buttons(view->card, toWindow, buttons);
        }
    }
    if (ads.allowance) {
        ad["undoLeft"] = ads.allowance->undoLeft->Value();
        ad["shuffleLeft"] = ads.allowance->shuffleLeft->Value();
        ad["rewardReady"] = ads.allowance->CanPayWithAd();
    }
    j["ad"] = ad;
    j["buttons"] = buttons;
    return j.dump();
}

}  // namespace app
