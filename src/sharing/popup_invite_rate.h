#pragma once
// The invitation to rate the game: at most once per run, and never once the player rated.
#include "saved_data/saved_data_object.h"
#include "screens/popup.h"

namespace Packs {

class PopupInviteRate : public Popup {
  public:
    SavedDataBoolObject* rated = nullptr;

    void Open() override;
    bool openedInThisSession() const { return _openedInThisSession; }

  protected:
    void OnOpen() override { _openedInThisSession = true; }

  private:
    bool _openedInThisSession = false;
};

}  // namespace Packs
