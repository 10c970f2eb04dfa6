#pragma once
// A scrolling list that keeps row objects only for the rows in sight: rows are placed at
// computed positions inside the content, taken from a pool when they come into view and
// given back when they leave it. The scrolling area calls OnMoved after each move.
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/ui.h"
#include "saved_data/interface_object.h"
#include "screens/pooler.h"

namespace Packs {

class SmartListView : public engine::Component {
  public:
    class LayoutConfig {
      public:
        float paddingTop = 0;
        float paddingBottom = 0;
        float paddingLeft = 0;
        float paddingRight = 0;
        engine::Vec2 spacing{};
        // (±1, 0) for a horizontal list, (0, ±1) for a vertical one.
        engine::Vec2Int contentDirection{0, -1};
    };
    using SetupItem = std::function<void(int index, IObjPooler* item)>;

    engine::RectTransform* contentView = nullptr;
    engine::RectTransform* viewport = nullptr;
    LayoutConfig layoutConfig;
    // Rows one scan may place on each side of the start row, the start row included.
    std::int32_t activeItemCount = 10;
    InterfaceObject<IObjPooler> itemTemplate;
    engine::BoundEvent<> onSetup;
    engine::BoundEvent<> onFocus;

    void Setup(int itemCount, SetupItem actionSetupItem);
    void InactiveAll();
    void OnMoved();
    void FocusItem(int itemIndex);

    // Row positions and sizes in content coordinates.
    engine::Vec2 ItemSize() const;
    engine::Vec3 GetLocalPosition(int index) const;
    int GetIndexOfLocalPosition(engine::Vec3 position) const;
    bool CheckItemPositionIsVisible(engine::Vec3 position) const;
    void UpdateContentSize();

    int itemCount() const { return _itemCount; }
    // The rows placed now, by row object.
    const std::unordered_map<IObjPooler*, int>& placedItems() const { return _dictIndexByItem; }

  private:
    // The same, with the row size read once per pass: reading it walks the template.
    engine::Vec3 GetLocalPosition(int index, engine::Vec2 itemSize) const;
    bool CheckItemPositionIsVisible(engine::Vec3 position, engine::Vec2 itemSize) const;
    void UpdateHideItem();
    void UpdateShowItem();
    void ScanAndGenerate(int startIndex, int sign, engine::Vec2 itemSize);
    void GenerateItem(int index, engine::Vec2 itemSize);
    // (local − rectangle minimum) ÷ rectangle size: the viewport spans 0 to 1.
    engine::Vec2 GetViewport(engine::Vec3 world) const;
    engine::Task IeInvokeSetup();
    engine::Task IeFocus(int itemIndex);

    std::int32_t _itemCount = 0;
    SetupItem _actionSetupItem;
    Pooler _pooler;
    bool _activeOnMove = false;
    std::unordered_map<IObjPooler*, int> _dictIndexByItem;
};

}  // namespace Packs
