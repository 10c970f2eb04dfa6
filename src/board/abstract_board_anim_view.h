/*
 * Keeps an effect's running flag in a saved object, and gives subclasses protected calls to change
 * it and to raise the done event.
 */
#pragma once
// Base of board effects whose running state is persisted.
#include "engine/component.h"
#include "engine/event.h"
#include "saved_data/saved_data_object.h"

namespace GameComponents {

class AbstractBoardAnimView : public engine::Component {
  public:
    Packs::SavedDataBoolObject* effecting = nullptr;

    // With no flag wired this reads false, and SetEffecting does nothing.
    bool Effecting() const { return effecting && effecting->Value(); }
    engine::Event<>& OnEffectDone() { return _onEffectDone; }

  protected:
    void SetEffecting(bool value) {
        if (effecting)
            effecting->SetValue(value);
    }
    void TriggerEffectDone() { _onEffectDone.Raise(); }

  private:
    engine::Event<> _onEffectDone;
};

class BoardShuffleAnimView : public AbstractBoardAnimView {};

}  // namespace GameComponents
