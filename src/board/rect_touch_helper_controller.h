#pragma once
// Sends each new press to the touch areas under the pointer, nearest first, up to the first
// one that blocks those behind it; releases go to every area that took the press.
#include <vector>

#include "engine/component.h"

namespace GameComponents {

class RectTouchHelper;

class RectTouchHelperController : public engine::Component {
  public:
    void AddCollider(RectTouchHelper* collider) { _listColliders.push_back(collider); }
    void RemoveCollider(RectTouchHelper* collider);
    const std::vector<RectTouchHelper*>& colliders() const { return _listColliders; }

  protected:
    void Update() override;

  private:
    bool IsMouseOverUi() const;
    std::vector<RectTouchHelper*> _listColliders;  // enabling order
};

}  // namespace GameComponents
