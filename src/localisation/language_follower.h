#pragma once
// The life cycle every localised view shares: listen to language changes while enabled and
// refresh once right after subscribing, so a view enabled late catches up.
#include <string>

#include "engine/component.h"

namespace Packs {

class LanguageFollower : public engine::Component {
  public:
    virtual void UpdateView() = 0;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void CurrentLanguageOnOnChangedLanguage(std::string code);
};

}  // namespace Packs
