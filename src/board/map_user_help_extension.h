#pragma once
// The helps as the buttons and popups reach them: continue, shuffle and undo.
#include "board/board_interfaces.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/world.h"

namespace GameComponents {

class MapView;
class MapUserHelpExtension;

// Holds the extension of the most recently set-up board.
class MapUserHelpExtensionInstance : public engine::Asset {
  public:
    MapUserHelpExtension* Instance() const { return _instance.Get(); }
    void SetInstance(MapUserHelpExtension* value) { _instance.Reset(value); }
    void Shuffle();
    void Undo();

  private:
    engine::Ref<MapUserHelpExtension> _instance;
};

class MapUserHelpExtension : public engine::Component, public INeedSetup {
  public:
    MapUserHelpExtensionInstance* instanceObject = nullptr;
    MapView* mapView = nullptr;

    void Setup() override;
    void ContinuePlay();
    void Shuffle();
    void Undo();
};

}  // namespace GameComponents
