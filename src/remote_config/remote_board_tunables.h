#pragma once
// Tunables of the board that the remote configuration may set: how fast collected tiles fly
// to the tray, and when the icons swap during a shuffle. A value reaches the live board at
// once and every board built after it; a value that does not make sense is refused with a
// warning and the last good one stays.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/world.h"

namespace GameComponents {
class LevelGeneratorInstance;
class MapView;
}  // namespace GameComponents

namespace Packs {

class RemoteBoardTunables : public engine::Asset {
  public:
    GameComponents::LevelGeneratorInstance* levelGenerator = nullptr;

    static constexpr const char* kTrayCellMaxSpeedKey = "trayCellMaxSpeed";
    static constexpr const char* kShuffleChangeMillisKey = "shuffleChangeMillis";

    // A decimal text such as "0.5": board units per frame at most.
    void SetTrayCellMaxSpeed(const std::string& text);
    void SetShuffleChangeMillis(std::int64_t millis);
    void ApplyTo(GameComponents::MapView* map) const;

    std::optional<float> trayCellMaxSpeed() const { return _trayCellMaxSpeed; }
    std::optional<float> shuffleChangeTime() const { return _shuffleChangeTime; }

  private:
    void ApplyToLiveBoard() const;

    std::optional<float> _trayCellMaxSpeed;
    std::optional<float> _shuffleChangeTime;
};

}  // namespace Packs
