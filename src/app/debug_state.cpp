/*
 * Builds one JSON text describing the running game for a test that drives it from outside: what is
 * on the board, in the tray and on the interface, and where to click it. `DescribeGameState` takes
 * its objects from the installers' assets and the world, and the helpers above it each turn one
 * kind of object into JSON. Positions start in screen space, with y running up, and pass through
 * the caller's `toWindow` before they are written. Until a map exists the report stops after a few
 * general keys. Buttons collect in one shared object over several passes, where a later button
 * replaces an earlier one of the same name, so the order of the passes decides which is reported.
 */
#include "app/debug_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "ads/install.h"
#include "app/scenes/play_layout.h"
#include "board/board_look.h"
#include "board/bottom_tray_view.h"
#include "board/cell_in_tray.h"
#include "board/icon_cell_view.h"
#include "board/install.h"
#include "board/map_camera_view.h"
#include "board/map_view.h"
#include "board/slot_view.h"
#include "daily/install.h"
#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/text_entry.h"
#include "engine/ui.h"
#include "flow/install.h"
#include "flow/level_banner.h"
#include "flow/level_generator.h"
#include "flow/rank_area_view.h"
#include "leaderboard/install.h"
#include "leaderboard/item_view.h"
#include "localisation/button_select_language.h"
#include "localisation/current_language.h"
#include "localisation/text_localize.h"
#include "screens/install.h"
#include "solver/install.h"

namespace app {

namespace {

// Rounds to the nearest whole pixel by adding a half and cutting off the fraction: 99.6 becomes
// 100 and 99.4 becomes 99.
nlohmann::ordered_json Point(engine::Vec2 p) {
    return {{"x", static_cast<int>(p.x + 0.5f)}, {"y", static_cast<int>(p.y + 0.5f)}};
}

// The icon whose picture a tray tile shows: the one whose place in the atlas it draws.
int PictureOf(const engine::Installation& installation, GameComponents::CellInTray* cell) {
    auto* icons = installation.Get<GameComponents::BoardInstaller>().assets.board.iconManager;
    GameComponents::IconStore* store = icons ? icons->iconStore : nullptr;
    if (!store || !cell->meshRenderer)
        return -1;
    // The drawn picture is known only by the atlas rectangle in the renderer's property block, so
    // the search compares that rectangle with each icon's own. The comparison is exact: it works
    // only while the tile is given the very values `UvMinMax` returns. If two icons share a
    // rectangle, the lower index is reported.
    engine::Vec4 shown = cell->meshRenderer->propertyBlock().GetVector("_MinMax");
    const auto& all = store->GetAllIcons();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] && all[i]->UvMinMax() == shown)
            return static_cast<int>(i);
    // No icon has this rectangle. The result is the same -1 as for a missing store or renderer, so
    // a reader can't tell these cases apart.
    return -1;
}

// Every active button below `root`, by entity name, at its centre.
void Buttons(engine::Entity* root, const ToWindow& toWindow, nlohmann::ordered_json& out) {
    for (engine::Selectable* b : root->GetComponentsInChildren<engine::Selectable>(false)) {
        auto* rt = b->entity()->GetComponent<engine::RectTransform>();
        if (!rt)
            continue;
        // Assignment by name, so a second button of the same name replaces the first, within one
        // call and across calls that share `out`. Callers pass the roots in the order in which the
        // last should win.
        out[b->entity()->name] = Point(toWindow(rt->ScreenRect().Center()));
    }
}

// Every text drawn on the interface, with the name of its localised text when it has one.
nlohmann::ordered_json Texts(const engine::World& world) {
    auto out = nlohmann::ordered_json::array();
    for (engine::Canvas* c : engine::Canvas::AllSorted(world))
        for (engine::Text* t : c->entity()->GetComponentsInChildren<engine::Text>(false)) {
            // Leaves out what the player can't read: disabled texts, empty ones and fully
            // transparent ones. A text at even slight opacity is still listed, so one that is
            // fading out stays in the report until its alpha reaches 0.
            if (!t->isActiveAndEnabled() || t->text().empty() || t->color().a <= 0)
                continue;
            auto* localize = t->entity()->GetComponent<Packs::TextLocalize>();
            // A text without localised data gets an empty key rather than being dropped, so text
            // set directly by code can be found too.
            out.push_back({{"key", localize && localize->data ? localize->data->name : ""},
                           {"text", t->text()}});
        }
    return out;
}

// Takes a rectangle with y running up and relies on `toWindow` to flip it. With a window 600 high
// and no scaling, x 10, y 100, 50 wide and 20 high gives corners (10, 480) and (60, 500), so y is
// 480 and the height 20. Without the flip the height would come out negative; the overload that
// takes two corners sorts them instead.
nlohmann::ordered_json Box(const engine::Rect& screen, const ToWindow& toWindow) {
    // Window y runs down: the rectangle's upper edge is its smallest y there.
    engine::Vec2 a = toWindow({screen.x, screen.y + screen.height});
    engine::Vec2 b = toWindow({screen.x + screen.width, screen.y});
    return {{"x", static_cast<int>(a.x + 0.5f)},
            {"y", static_cast<int>(a.y + 0.5f)},
            {"w", static_cast<int>(b.x - a.x + 0.5f)},
            {"h", static_cast<int>(b.y - a.y + 0.5f)}};
}

// A missing entity, child or text component all give an empty string, so a row that lacks a field
// still reports every key.
std::string ChildText(engine::Entity* e, const char* name) {
    engine::Entity* child = e ? e->FindChild(name) : nullptr;
    auto* text = child ? child->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string();
}

// The texts of a row, as the player reads them.
nlohmann::ordered_json RowTexts(engine::Entity* e) {
    return {{"rank", ChildText(e, "Rank")},
            {"name", ChildText(e, "Name")},
            {"score", ChildText(e, "Score")},
            {"country", ChildText(e, "Country")}};
}

// Both keys are written for each area found, with null for a neighbour that is not showing. With
// no area in the world the object stays empty, which sets "no rank area" apart from "no
// neighbour". With several areas the last one's values stand.
nlohmann::ordered_json RankArea(engine::World& world) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (Packs::RankAreaView* area : world.FindObjectsOfType<Packs::RankAreaView>()) {
        for (auto [key, view] :
             {std::pair{"higher", area->higherView}, std::pair{"lower", area->lowerView}}) {
            if (view && view->entity()->activeInHierarchy())
                out[key] = RowTexts(view->entity());
            else
                out[key] = nullptr;
        }
    }
    return out;
}

// The open leaderboard: the rows in the list and how many row objects are live, so a test
// can hold the list to its promise of keeping objects only for what is in sight.
nlohmann::ordered_json Leaderboard(const Packs::LeaderboardPopupParts& parts,
                                   const ToWindow& toWindow) {
    // The popup's parts are used without null checks, so the list, its viewport, the tab group,
    // the failure view and the popup must all be set before this is called.
    nlohmann::ordered_json out;
    Packs::SmartListView* list = parts.list;
    const engine::Vec2 row = list->ItemSize();
    const float step = row.y + list->layoutConfig.spacing.y;
    const float view = list->viewport->size().y;
    // Stays null unless some tab has its "On" child active, so the selected tab is read from what
    // is drawn and not from stored state.
    out["tab"] = nullptr;
    for (Packs::ButtonTimeSpan* b : parts.group->buttons)
        if (auto* on = b->entity()->FindChild("On"); on && on->activeSelf())
            out["tab"] = EnumName(b->type);
    // The length of the whole list, while `live` below counts only the row objects in use. A long
    // list should show a large `rows` beside a small `live`.
    out["rows"] = list->itemCount();
    int live = 0;
    auto rows = nlohmann::ordered_json::array();
    for (engine::Entity* child : list->contentView->entity()->children()) {
        auto* item = child->GetComponent<Packs::ItemView>();
        // Pooled row objects can stay under the content node while unused, so both the active flag
        // and the pool status must agree before a row counts as live.
        if (!item || !child->activeSelf() || item->PoolerStatus != Packs::ObjPoolerStatus::Active)
            continue;
        ++live;
        nlohmann::ordered_json r = RowTexts(child);
        auto found = list->placedItems().find(item);
        // -1 marks a live row that the list has no place for. The sort below then puts it ahead of
        // the placed rows.
        r["index"] = found == list->placedItems().end() ? -1 : found->second;
        r["player"] = item->isPlayer();
        auto box = Box(child->GetComponent<engine::RectTransform>()->ScreenRect(), toWindow);
        for (auto& [k, v] : box.items())
            r[k] = v;
        rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a["index"] < b["index"]; });
    out["live"] = live;
    // Rows that can be in sight at once: a partly shown one at each end.
    out["inView"] = step > 0 ? static_cast<int>(std::ceil(view / step)) + 1 : 0;
    out["activeItemCount"] = list->activeItemCount;
    out["list"] = Box(list->viewport->ScreenRect(), toWindow);
    out["visible"] = rows;
    engine::Entity* failed = parts.failed->entity();
    // Both branches are wrapped as JSON on purpose: a bare nullptr beside a string literal would
    // become a null character pointer instead of a JSON null.
    out["failed"] =
        !failed->activeInHierarchy()
            ? nlohmann::ordered_json(nullptr)
            : nlohmann::ordered_json(parts.failed->noInternetView->activeSelf() ? "noInternet"
                                                                                : "serverFailed");
    engine::Entity* panel = parts.popup->entity()->FindChild("Panel");
    engine::Entity* mine = panel ? panel->FindChild("PlayerRecord") : nullptr;
    out["player"] = mine && mine->activeSelf() ? RowTexts(mine) : nlohmann::ordered_json(nullptr);
    // A panel is expected to have a "Loading" child: only the panel itself is checked for null.
    out["loading"] = panel && panel->FindChild("Loading")->activeSelf();
    return out;
}

// A screen rectangle in window coordinates (origin upper-left).
nlohmann::ordered_json Box(engine::Vec2 lo, engine::Vec2 hi, const ToWindow& toWindow) {
    // The corners may come in any order, since smallest and largest are sorted out after the
    // mapping. Position and size are rounded separately, so x + w can differ from the rounded
    // right edge by a pixel: edges at 10.4 and 20.6 give x 10 and w 10, although 20.6 alone rounds
    // to 21.
    engine::Vec2 a = toWindow(lo), b = toWindow(hi);
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    auto r = [](float v) { return static_cast<int>(std::lround(v)); };
    return {{"x", r(x0)}, {"y", r(y0)}, {"w", r(x1 - x0)}, {"h", r(y1 - y0)}};
}

// Gives a JSON null when the entity or its rectangle is missing, so callers may pass the result of
// a failed lookup.
nlohmann::ordered_json BoxOf(engine::Entity* e, const ToWindow& toWindow) {
    auto* rt = e ? e->GetComponent<engine::RectTransform>() : nullptr;
    return rt ? Box(rt->ScreenRect(), toWindow) : nlohmann::ordered_json();
}

// Finds only entities with a RectTransform, and returns the first match where names repeat.
engine::Entity* Named(engine::Entity* root, const std::string& name) {
    for (engine::RectTransform* rt : root->GetComponentsInChildren<engine::RectTransform>(false))
        if (rt->entity()->name == name)
            return rt->entity();
    return nullptr;
}

// What the in-play screen is made of, for checks that nothing overlaps or leaves the window.
nlohmann::ordered_json Layout(const engine::World& world, GameComponents::MapView* map,
                              engine::Camera* cam, const ToWindow& toWindow) {
    nlohmann::ordered_json j;
    auto views = world.FindObjectsOfType<PlayLayoutView>();
    if (!views.empty())
        j["arrangement"] = EnumName(views.front()->current().arrangement);
    auto onScreen = [cam](engine::Vec3 p) {
        engine::Vec3 s = cam->WorldToScreenPoint(p);
        return engine::Vec2{s.x, s.y};
    };
    // Measures a tile by projecting two points one world unit apart. If they land at x 100 and
    // 148, a tile is 48 window pixels wide.
    engine::Vec2 a = toWindow(onScreen({0, 0, 0})), b = toWindow(onScreen({1, 0, 0}));
    j["tile"] = static_cast<int>(std::lround(std::abs(b.x - a.x)));
    // Starting with the low corner at plus infinity and the high one at minus infinity lets the
    // first tile set both. On an empty board they stay crossed, the test after the loop fails and
    // "board" is left out.
    float inf = std::numeric_limits<float>::infinity();
    engine::Vec2 lo{inf, inf}, hi{-inf, -inf};
    for (GameComponents::IIconCellView* cell : map->FindAllIconCellView(false)) {
        engine::Vec3 p = cell->GetWorldPosition();
        // Positions are tile centres, so half a unit is added on each side: centres at x 0 and 2
        // give a board from -0.5 to 2.5.
        lo = {std::min(lo.x, p.x - 0.5f), std::min(lo.y, p.y - 0.5f)};
        hi = {std::max(hi.x, p.x + 0.5f), std::max(hi.y, p.y + 0.5f)};
    }
    if (lo.x <= hi.x)
        j["board"] = Box(onScreen({lo.x, lo.y, 0}), onScreen({hi.x, hi.y, 0}), toWindow);
    if (auto* tray = map->GetBottomTrayView()) {
        engine::Vec3 c = tray->transform().position();
        engine::Vec2 half = GameComponents::TrayShelfSize(GameComponents::BoardConfig{}) / 2;
        if (!tray->slotViews.empty()) {
            float span = std::abs(tray->slotViews.back()->transform().position().x -
                                  tray->slotViews.front()->transform().position().x);
            // The shelf is widened when the slots reach past it. Slots centred at x -3 and 3 span
            // 6, so the half width is at least 6 / 2 + 0.5 = 3.5. This takes the first and last
            // slots to be the outermost, and the tray's position to be the middle.
            half.x = std::max(half.x, span / 2 + 0.5f);
        }
        j["tray"] = Box(onScreen({c.x - half.x, c.y - half.y, 0}),
                        onScreen({c.x + half.x, c.y + half.y, 0}), toWindow);
    }
    for (engine::Canvas* c : engine::Canvas::AllSorted(world)) {
        if (c->entity()->name != "HudCanvas")
            continue;
        for (const char* name : {"TopBand", "RankArea", "Undo", "Hint", "Shuffle"})
            if (engine::Entity* e = Named(c->entity(), name))
                j[name] = BoxOf(e, toWindow);
    }
    return j;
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
    // The screen's lower right corner, mapped to the window, is also the window's size, because
    // window coordinates start at the upper left.
    engine::Vec2 corner = toWindow({static_cast<float>(world.screen.width), 0});
    j["window"] = {{"w", static_cast<int>(std::lround(corner.x))},
                   {"h", static_cast<int>(std::lround(corner.y))}};
    j["fullScreen"] = world.screen.fullScreen;
    j["paused"] = world.application.isPaused;
    // Everything below needs a map. A reader must look at `scene` before using keys such as
    // `level` or `buttons`.
    if (!map)
        return j.dump();
    j["level"] = flow.levelIndex->Value();
    j["score"] = leaderboard.totalScore->Value();
    // The daily mode is optional: `Find` is tested for null here, and the key is left out when the
    // installer or its entry is absent.
    if (const auto* daily = installation.Find<daily::DailyInstaller>();
        daily && daily->assets.entry) {
        const daily::DailyEntry& e = *daily->assets.entry;
        j["daily"] = {{"active", e.active},
                      {"date", daily::FormatDate(e.date)},
                      {"streak", e.StreakToday()},
                      {"best", e.Streak().best},
                      {"wonToday", e.WonToday()}};
    }
    // Every tile's icon in the board's order: two boards dealt alike show the same list.
    auto deal = nlohmann::ordered_json::array();
    for (GameComponents::IIconCellView* cell : map->FindAllIconCellView(false))
        deal.push_back(cell->IconIndex());
    j["deal"] = deal;
    engine::Camera* cam = map->mapCameraView ? map->mapCameraView->Cam() : nullptr;
    auto tiles = nlohmann::ordered_json::array();
    int shown = 0;
    for (GameComponents::IIconCellView* cell : map->FindAllIconCellView(false)) {
        ++shown;
        // `boardTiles` counts each tile found, while `free` lists just those that can be collected
        // now. Without a camera `free` is empty whatever the board holds, so an empty list alone
        // doesn't prove that no move is left.
        if (!cell->CanCollect() || !cam)
            continue;
        engine::Vec3 s = cam->WorldToScreenPoint(cell->GetWorldPosition());
        auto p = Point(toWindow({s.x, s.y}));
        p["icon"] = cell->IconIndex();
        tiles.push_back(p);
    }
    j["boardTiles"] = shown;
    // The key appears only while a tile is hinted and a camera can place it.
    if (solver::Hint* hint = installation.Get<solver::SolverInstaller>().assets.hint)
        if (GameComponents::IconCellView* tile = hint->Hinted(); tile && cam) {
            engine::Vec3 s = cam->WorldToScreenPoint(tile->GetWorldPosition());
            auto p = Point(toWindow({s.x, s.y}));
            p["icon"] = tile->IconIndex();
            j["hint"] = p;
        }
    j["free"] = tiles;
    auto tray = nlohmann::ordered_json::array();
    auto trayTiles = nlohmann::ordered_json::array();
    if (auto* t = map->GetBottomTrayView())
        for (GameComponents::CellInTray* c : t->GetListCellInTray()) {
            tray.push_back(c->IconIndex());
            nlohmann::ordered_json tile;
            // Without a camera the entry lacks x and y but is still added, so `tray` and
            // `trayTiles` keep the same length and order.
            if (cam) {
                engine::Vec3 s = cam->WorldToScreenPoint(c->transform().position());
                tile = Point(toWindow({s.x, s.y}));
            }
            tile["icon"] = c->IconIndex();
            // The icon its picture shows, to check against the icon it counts as.
            tile["picture"] = PictureOf(installation, c);
            trayTiles.push_back(tile);
        }
    j["tray"] = tray;
    j["trayTiles"] = trayTiles;
    j["restoring"] = map->GetBottomTrayView() ? map->GetBottomTrayView()->RestoringCount() : 0;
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
        // Names go out in the manager's order before the sort, so `popups` does not tell which
        // popup is on top.
        std::vector<Packs::Popup*> showing = manager->GetShowingPopup();
        for (Packs::Popup* p : showing)
            popups.push_back(p->entity()->name);
        // Bottom to top: where two popups have a button of one name, the one a press reaches
        // (the upper one) is the one listed.
        std::stable_sort(showing.begin(), showing.end(), [](Packs::Popup* a, Packs::Popup* b) {
            return a->entity()->GetSiblingIndex() < b->entity()->GetSiblingIndex();
        });
        for (Packs::Popup* p : showing)
            Buttons(p->entity(), toWindow, buttons);
    }
    j["popups"] = popups;
    // "Level N" across the board as a level begins: a capture of it waits until it is whole.
    for (GameComponents::LevelBanner* b : world.FindObjectsOfType<GameComponents::LevelBanner>())
        j["levelBanner"] = b->whole() ? "whole" : b->shown() ? "moving" : "hidden";
    nlohmann::ordered_json panels = nlohmann::ordered_json::object();
    if (auto* manager = popupEvent->popupManager())
        for (Packs::Popup* p : manager->GetShowingPopup())
            if (engine::Entity* panel = Named(p->entity(), "Panel"))
                panels[p->entity()->name] = BoxOf(panel, toWindow);
    j["panels"] = panels;
    if (cam)
        j["layout"] = Layout(world, map, cam, toWindow);
    // The interface's own buttons are listed only when no popup is showing. With one open, the
    // list holds the popups' buttons and, further down, those of the ad card.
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
            // Both corners are mapped and the smaller y taken, as window y runs down: edges at 600
            // and 550 give a top of 550.
            ad["bannerTop"] = static_cast<int>(std::min(lo.y, hi.y) + 0.5f);
        }
        ad["card"] = view->CardShowing();
        if (view->CardShowing()) {
            ad["headline"] = view->cardHeadline->text();
            ad["countdown"] = view->cardCountdown->text();
            // Added after the popups' and the interface's buttons, so the card's button wins a
            // shared name. The others stay listed even though the card is showing.
            Buttons(view->card, toWindow, buttons);
        }
    }
    if (ads.allowance) {
        ad["undoLeft"] = ads.allowance->undoLeft->Value();
        ad["shuffleLeft"] = ads.allowance->shuffleLeft->Value();
        ad["hintLeft"] = ads.allowance->hintLeft->Value();
        ad["rewardReady"] = ads.allowance->CanPayWithAd();
    }
    j["ad"] = ad;
    // Stored only now because assignment copies the object: done earlier, it would miss the ad
    // card's buttons.
    j["buttons"] = buttons;
    j["language"] = Packs::CurrentLanguage::SelectedLanguage();
    // The language list's buttons share one name, so they are listed by language.
    auto languages = nlohmann::ordered_json::array();
    if (auto* manager = popupEvent->popupManager())
        for (Packs::Popup* p : manager->GetShowingPopup())
            for (auto* b :
                 p->entity()->GetComponentsInChildren<Packs::ButtonSelectLanguage>(false)) {
                auto* rt = b->entity()->GetComponent<engine::RectTransform>();
                if (!rt || !b->language())
                    continue;
                auto point = Point(toWindow(rt->ScreenRect().Center()));
                point["code"] = b->language()->twoLetterIsoLanguageName;
                // Compared with the code already written under `language`, so that key must be set
                // before this loop.
                point["current"] =
                    b->language()->twoLetterIsoLanguageName == j["language"].get<std::string>();
                languages.push_back(point);
            }
    j["languages"] = languages;
    j["texts"] = Texts(world);
    j["rankArea"] = RankArea(world);
    // Reported only while the popup is showing, which is also when `Leaderboard` can measure its
    // rows.
    const auto& board = leaderboard.leaderboardPopup;
    if (board.popup && board.popup->Showing())
        j["leaderboard"] = Leaderboard(board, toWindow);
    if (const engine::TextEntry* entry = engine::TextEntry::Visible(world)) {
        j["textEntry"] = {
            {"text", entry->text()},
            {"placeholder", entry->options().placeholder},
            {"keys", entry->options().keysHint},
            {"field",
             Box(engine::TextEntry::FieldRect(world.screen.width, world.screen.height), toWindow)}};
    }
    // Keys come out in the order they were first set, as the ordered JSON type keeps it, and
    // without line breaks. Names and texts must be valid UTF-8, because `dump` throws on anything
    // else by default.
    return j.dump();
}

}  // namespace app
