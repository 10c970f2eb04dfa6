#pragma once
// Makes one tile view per map tile, from a pool, below its own node.
#include "board/board_interfaces.h"
#include "board/icon_cell_view.h"
#include "board/map_reader.h"
#include "engine/component.h"
#include "screens/pooler.h"

namespace GameComponents {

class CellGenerator : public engine::Component, public INeedPreSetup {
  public:
    MapReader* mapReader = nullptr;
    IconCellView* cellViewTemplate = nullptr;

    void PreSetup(int mapIndex) override;
    void Generate(const MapData& map);

  private:
    void GenerateCell(Number3 p);
    Packs::Pooler _pooler;
};

}  // namespace GameComponents
