/*
 * Stores the value before raising the event, so listeners that read ViewPort get the new one.
 */
#include "board/ui_viewport_anchor_instance.h"

#include "core/log.h"

namespace GameComponents {

void UiViewPortAnchorInstance::SetViewPort(engine::Vec2 value) {
    viewPort = value;
    if (!_onChanged.Empty())
        _onChanged.Raise();
    core::Log::Warning("Changed!");
}

}  // namespace GameComponents
