#pragma once
// The channel through which anything asks for a toast without knowing which screen shows it.
#include <string>

#include "engine/event.h"
#include "engine/world.h"
#include "localisation/text_localize_data.h"

namespace Packs {

class ToastEvent : public engine::Asset {
  public:
    engine::Event<std::string> EventShowToast;

    // With no listener the message is lost, silently.
    void InvokeEventShowToast(const std::string& message);
    // In the selected language; with no listener no text is even looked up.
    void InvokeEventShowToastLocalize(const TextLocalizeData* text);
};

}  // namespace Packs
