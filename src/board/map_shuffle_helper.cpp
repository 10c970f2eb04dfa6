#include "board/map_shuffle_helper.h"

#include <algorithm>

#include "board/list_utilities.h"
#include "board/map_view.h"
#include "core/log.h"
#include "engine/world.h"

namespace GameComponents {

engine::TaskHandle MapShuffleHelper::ShuffleBoard(std::function<void()> callBack) {
    return StartTask(IEShuffleBoard(std::move(callBack)));
}

engine::Task MapShuffleHelper::IEShuffleBoard(std::function<void()> callBack) {
    // Every tile the animation has touched: those shown at the start, and those that came back
    // to the board meanwhile. Tiles that left for the tray keep flying with the icon they show.
    std::vector<IIconCellView*> scaled;
    if (mapView)
        scaled = mapView->FindAllIconCellView(false);
    float animTime = animCurve.LastKeyTime();
    float t = 0;
    auto scaleAll = [&scaled](float s) {
        for (IIconCellView* tile : scaled)
            tile->Transform().SetLocalScale({s, s, s});
    };
    while (t < changeTime) {
        scaleAll(animCurve.Evaluate(t));
        co_await engine::NextFrame{};
        t += world().time.deltaTime;
    }
    // The deal is made from the tiles on the board at this moment, so each icon keeps its
    // number of tiles on the board and no tile in flight is repainted.
    std::vector<IIconCellView*> tiles;
    if (mapView)
        tiles = mapView->FindAllIconCellView(false);
    std::vector<int> icons;
    icons.reserve(tiles.size());
    for (IIconCellView* tile : tiles) {
        icons.push_back(tile->IconIndex());
        if (std::find(scaled.begin(), scaled.end(), tile) == scaled.end())
            scaled.push_back(tile);
    }
    ListUtilities::Shuffle(icons);
    for (std::size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->SetIconIndex(icons[i]);
    t = changeTime;
    while (t < animTime) {
        scaleAll(animCurve.Evaluate(t));
        co_await engine::NextFrame{};
        t += world().time.deltaTime;
    }
    scaleAll(animCurve.Evaluate(1));
    if (callBack)
        callBack();
    core::Log::Warning("Shuffled!");
    co_await engine::NextFrame{};
}

}  // namespace GameComponents
