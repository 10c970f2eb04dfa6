#pragma once
// Pushes the picture for the current language into a view, and again on every language change.
#include "engine/event.h"
#include "engine/render.h"
#include "localisation/image_localize_data.h"
#include "localisation/language_follower.h"

namespace Packs {

class ImageLocalize : public LanguageFollower {
  public:
    engine::BoundEvent<engine::Sprite*> actionSetSprite;
    ImageLocalizeData* data = nullptr;

    void UpdateView() override;
};

}  // namespace Packs
