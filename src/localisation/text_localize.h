#pragma once
// Pushes a text in the current language into a view, and again on every language change.
#include <string>

#include "engine/event.h"
#include "localisation/language_follower.h"
#include "localisation/text_localize_data.h"

namespace Packs {

class TextLocalize : public LanguageFollower {
  public:
    engine::BoundEvent<std::string> actionSetText;
    TextLocalizeData* data = nullptr;

    void UpdateView() override;
};

}  // namespace Packs
