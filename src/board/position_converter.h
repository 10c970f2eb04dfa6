/*
 * Converts a local position to whole grid steps from a sample tile, which itself is (0, 0); z is
 * ignored.
 */
#pragma once
// Local tile positions to grid positions around a sample tile.
#include "board/serialize_vector2int.h"
#include "engine/math.h"

namespace GameComponents {

class PositionConverter {
  public:
    PositionConverter(engine::Vec3 sampleLocalPosition, engine::Vec3 size)
        : _sampleLocalPosition(sampleLocalPosition), _size(size) {}

    // With the sample at x 0.5 and size 1, x 2.4 gives 1.9 and rounds to 2. The x and y of the
    // size must not be zero.
    SerializeVector2Int GetGridPosition(engine::Vec3 localPosition) const {
        return {engine::RoundToInt((localPosition.x - _sampleLocalPosition.x) / _size.x),
                engine::RoundToInt((localPosition.y - _sampleLocalPosition.y) / _size.y)};
    }

  private:
    const engine::Vec3 _sampleLocalPosition;
    const engine::Vec3 _size;
};

}  // namespace GameComponents
