#pragma once
// The daily challenge: its entry in the pause dialog (the day's board from the levels, the
// levels from the day's board) with the run of days won, and, in the daily run, what a win
// of the day's board does.
#include <nlohmann/json.hpp>

#include <string>

#include "daily/daily_entry.h"
#include "engine/installer.h"

namespace daily {

struct DailyConfig {
    bool active = false;  // this run plays the day's board (ApplyDailyRun sets it)
    std::string date;     // "YYYY-MM-DD"; empty for today's UTC date

    void Read(const nlohmann::json& section);
};

struct DailyAssets {
    DailyEntry* entry = nullptr;
};

class DailyInstaller : public engine::Installer {
  public:
    DailyConfig config;
    DailyAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;

  private:
    void WireEntry(engine::Installation& installation);
    void WireDailyRun(engine::Installation& installation);
};

// Today's date in UTC, by the game's wall clock (which --clock may have moved).
Date Today();

}  // namespace daily
