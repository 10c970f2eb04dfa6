#include "board/ui_viewport_anchor_instance.h"

#include "engine/log.h"

namespace GameComponents {

void UiViewPortAnchorInstance::SetViewPort(engine::Vec2 value) {
    viewPort = value;
    if (!_onChanged.Empty())
        _onChanged.Raise();
    engine::Log::Warning("Changed!");
}

}  // namespace GameComponents
