#pragma once
// Grid description of a tile, for tools that lay boards out on a grid.
#include "board/serialize_vector2int.h"

namespace GameComponents {

class AbstractCellData {
  public:
    explicit AbstractCellData(SerializeVector2Int position_) : position(position_) {}
    virtual ~AbstractCellData() = default;
    SerializeVector2Int position;
};

class IconCellData : public AbstractCellData {
  public:
    IconCellData(SerializeVector2Int position_, int iconIndex_)
        : AbstractCellData(position_), iconIndex(iconIndex_) {}
    int iconIndex;
};

}  // namespace GameComponents
