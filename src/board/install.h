#pragma once
// The board: the content (level table, maps, icons), the board template the level flow
// copies for each attempt, the help slot and the band markers.
#include <nlohmann/json.hpp>

#include "board/board_template.h"
#include "board/map_store.h"
#include "engine/installer.h"

namespace GameComponents {

// Fills `config` from the "board" section; absent members keep their defaults.
void ReadBoardConfig(const nlohmann::json& section, BoardConfig& config);

struct BoardInstallAssets {
    BoardAssets board;
    BoardParts templ;  // the template's own parts; play happens on copies
    MapStore* mapStore = nullptr;
};

class BoardInstaller : public engine::Installer {
  public:
    BoardConfig config;
    BoardInstallAssets assets;

    void Create(engine::Installation& installation) override;
};

}  // namespace GameComponents
