/*
 * Checks served values, remembers the accepted ones and writes them into board objects. Both
 * setters follow the same path: check the range, store, then push to the map now in play, if there
 * is one. ApplyTo is also the entry for maps built later, so a value that arrives before any board
 * is not lost.
 */
#include "remote_config/remote_board_tunables.h"

#include <cmath>
#include <cstdlib>

#include "board/bottom_tray_view.h"
#include "board/map_shuffle_helper.h"
#include "board/map_view.h"
#include "core/log.h"
#include "flow/level_generator.h"
#include "flow/level_generator_instance.h"

namespace Packs {

namespace {
constexpr float kMaxTraySpeed = 10;              // a tenth of the board's width per frame is a blur
constexpr std::int64_t kMaxShuffleMillis = 500;  // the shuffle's scale animation lasts 0.5 s
}  // namespace

void RemoteBoardTunables::SetTrayCellMaxSpeed(const std::string& text) {
    char* end = nullptr;
    const float speed = std::strtof(text.c_str(), &end);
    // The whole text must be consumed by the parse: "0.5" passes, "0.5x" and "" do not. The finite
    // check is needed for "nan", which would slip through both comparisons. Exactly 10 is still
    // allowed.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(speed) || speed <= 0 ||
        speed > kMaxTraySpeed) {
        core::Log::Warning("Remote value {0} refused: {1}", kTrayCellMaxSpeedKey, text);
        return;
    }
    _trayCellMaxSpeed = speed;
    ApplyToLiveBoard();
}

void RemoteBoardTunables::SetShuffleChangeMillis(std::int64_t millis) {
    // Both ends are allowed; 0 means a change time of zero seconds.
    if (millis < 0 || millis > kMaxShuffleMillis) {
        core::Log::Warning("Remote value {0} refused: {1}", kShuffleChangeMillisKey, millis);
        return;
    }
    _shuffleChangeTime = static_cast<float>(millis) / 1000.0f;
    ApplyToLiveBoard();
}

void RemoteBoardTunables::ApplyTo(GameComponents::MapView* map) const {
    if (map == nullptr)
        return;
    // An empty optional means no value was accepted yet, so the board keeps its own setting.
    if (_trayCellMaxSpeed && map->bottomTrayView)
        map->bottomTrayView->cellMaxSpeed = *_trayCellMaxSpeed;
    if (_shuffleChangeTime && map->mapShuffleHelper)
        map->mapShuffleHelper->changeTime = *_shuffleChangeTime;
}

void RemoteBoardTunables::ApplyToLiveBoard() const {
    if (levelGenerator == nullptr)
        return;
    // The generator and its map are looked up on every call, so no pointer to a replaced board is
    // kept.
    if (GameComponents::LevelGenerator* generator = levelGenerator->Instance())
        ApplyTo(generator->CurrentMap());
}

}  // namespace Packs
