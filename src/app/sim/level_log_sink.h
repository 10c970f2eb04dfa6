#pragma once
// Writes what the game logs during a simulation, each line tagged with the level being played:
//   [level 12] [Info] Init For LevelIndex:11
// Lines from reading the content before the first level are tagged [setup].
#include <ostream>

#include "core/log.h"

namespace app::sim {

class LevelLogSink : public core::LogSink {
  public:
    explicit LevelLogSink(std::ostream& out) : _out(out) {}
    void SetLevel(int levelNumber) { _level = levelNumber; }
    void Write(const core::LogEntry& entry) override;

  private:
    std::ostream& _out;
    int _level = 0;
};

}  // namespace app::sim
