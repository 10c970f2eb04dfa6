#pragma once
// The pause dialog during play; its replay rebuilds the current level.
#include "screens/popup.h"

namespace GameComponents {

class LevelGeneratorInstance;

class PopupPause : public Packs::Popup {
  public:
    LevelGeneratorInstance* levelGeneratorInstance = nullptr;

    void Replay();
};

}  // namespace GameComponents
