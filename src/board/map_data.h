#pragma once
// A map as read from its file: layers of tile positions.
#include <vector>

#include "board/number3.h"

namespace GameComponents {

struct Layer {
    Number3 position;
    std::vector<Number3> cells;  // file order; a tile sits at position + cell
};

struct MapData {
    Number3 position;
    std::vector<Layer> layers;

    // The number of tiles of the map.
    int TotalIcon() const {
        int total = 0;
        for (const Layer& layer : layers)
            total += static_cast<int>(layer.cells.size());
        return total;
    }
};

}  // namespace GameComponents
