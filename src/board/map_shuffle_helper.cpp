#include "board/map_shuffle_helper.h"

#include "board/list_utilities.h"
#include "board/map_view.h"
#include "core/log.h"
#include "engine/world.h"

namespace GameComponents {

engine::TaskHandle MapShuffleHelper::ShuffleBoard(std::function<void()> callBack) {
    return StartTask(IEShuffleBoard(std::move(callBack)));
}

engine::Task MapShuffleHelper::IEShuffleBoard(std::function<void()> callBack) {
    std::vector<IIconCellView*> tiles;
    if (mapView)
        tiles = mapView->FindAllIconCellView(false);
    std::vector<int> icons;
    icons.reserve(tiles.size());
    for (IIconCellView* tile : tiles)
        icons.push_back(tile->IconIndex());
    ListUtilities::Shuffle(icons);
    float animTime = animCurve.LastKeyTime();
    float t = 0;
    auto scaleAll = [&tiles](float s) {
        for (IIconCellView* tile : tiles)
            tile->Transform().localScale = {s, s, s};
    };
    while (t < changeTime) {
        scaleAll(animCurve.Evaluate(t));
        co_await engine::NextFrame{};
        t += world().time.deltaTime;
    }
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
