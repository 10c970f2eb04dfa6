#pragma once
// Pushes the name of the current language, as the platform's locale data writes it, into a view.
#include <string>

#include "engine/event.h"
#include "localisation/language_follower.h"

namespace Packs {

class CurrentLanguageHelper : public LanguageFollower {
  public:
    engine::BoundEvent<std::string> actionUpdateLanguageName;

    void UpdateView() override;
};

}  // namespace Packs
