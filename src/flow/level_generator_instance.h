#pragma once
// The slot through which popups and the rank area reach the live level flow.
#include "engine/object.h"
#include "engine/world.h"

namespace GameComponents {

class LevelGenerator;

class LevelGeneratorInstance : public engine::Asset {
  public:
    // Empty once the generator that filled the slot is destroyed.
    LevelGenerator* Instance() const { return _instance.Get(); }
    void SetInstance(LevelGenerator* value) { _instance.Reset(value); }

  private:
    engine::Ref<LevelGenerator> _instance;
};

}  // namespace GameComponents
