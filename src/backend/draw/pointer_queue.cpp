#include "backend/draw/pointer_queue.h"

namespace backend {

void PointerQueue::Apply(engine::Input& input) {
    // Moves before the change land in this frame; the change ends the frame's share so
    // the press or release is seen at its own position.
    while (!events_.empty()) {
        Event e = events_.front();
        events_.pop_front();
        if (e.kind == Kind::Move) {
            input.Move(e.at);
            continue;
        }
        if (e.kind == Kind::Scroll) {
            input.Scroll(e.at);
            continue;
        }
        if (e.kind == Kind::Press)
            input.Press(e.at);
        else
            input.Release(e.at);
        break;
    }
}

}  // namespace backend
