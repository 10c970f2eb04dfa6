#pragma once
// One shown toast: a pooled message that hides itself after `showTime`.
#include <string>

#include "engine/task.h"
#include "engine/ui.h"
#include "screens/obj_pooler.h"

namespace Packs {

class ToastMessageView : public ObjPooler {
  public:
    engine::Text* textView = nullptr;
    float showTime = 2;  // seconds of scaled game time

    void Setup(const std::string& message);

  private:
    engine::Task IeHide(float seconds);
};

}  // namespace Packs
