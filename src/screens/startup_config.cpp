/*
 * Applies the frame settings and the log switch on waking, before the onInit actions run, skipping
 * null entries.
 */
#include "screens/startup_config.h"

#include "core/log.h"
#include "engine/world.h"

namespace Packs {

void StartupConfig::Awake() {
    auto& app = world().application;
    app.targetFrameRate = targetFrameRate;
    app.vSyncCount = 0;
    app.runInBackground = false;
    core::Log::SetEnabled(logEnabled);
    for (auto* e : onInit)
        if (e)
            e->Invoke();
}

}  // namespace Packs
