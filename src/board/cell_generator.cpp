/*
 * Turns a map's layers into pooled tile views below its own node. PreSetup fetches the map by
 * index for Generate, which first retires the earlier tiles, so a repeated call replaces the
 * board.
 */
#include "board/cell_generator.h"

#include "core/log.h"
#include "engine/entity.h"

namespace GameComponents {

void CellGenerator::PreSetup(int mapIndex) {
    core::Log::Info("Request Generate MapIndex:{0}", mapIndex);
    if (mapReader)
        Generate(mapReader->GetMapData(mapIndex));
}

void CellGenerator::Generate(const MapData& map) {
    _pooler.InActiveAll();
    if (!cellViewTemplate)
        return;
    // A template authored below the generator must never count as a tile.
    if (cellViewTemplate->entity()->IsChildOf(entity()))
        cellViewTemplate->Inactive();
    for (const Layer& layer : map.layers)
        for (const Number3& cell : layer.cells)
            GenerateCell(map.position + layer.position + cell);
    for (Packs::IObjPooler* element : _pooler.GetPooler(cellViewTemplate).ListActive())
        if (auto* view = dynamic_cast<IconCellView*>(element))
            view->PlayAnimFadeIn();
}

void CellGenerator::GenerateCell(Number3 p) {
    IconCellView* view = _pooler.GetObj(cellViewTemplate, entity());
    // Map numbers are hundredths of a unit, and z is shifted by 100: (150, -200, -300) becomes
    // (1.5, -2, 97).
    view->SetLocalPosition({static_cast<float>(p.x) / 100.0f, static_cast<float>(p.y) / 100.0f,
                            static_cast<float>(p.z) / 100.0f + 100.0f});
    view->Active();
}

}  // namespace GameComponents
