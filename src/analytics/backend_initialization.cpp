/*
 * Asks the service whether it can run and fires the waiting actions if it can; a null service or
 * any other status logs an error and runs none.
 */
#include "analytics/backend_initialization.h"

#include "core/log.h"

namespace Packs {

void BackendInitialization::Start() {
    core::Log::Info("BackendInitialization Start Check!");
    if (service == nullptr) {
        core::Log::Error("Could not resolve all Backend dependencies: {0}", "NoService");
        return;
    }
    // The answer may arrive after this component is gone, and is then dropped.
    engine::Ref<BackendInitialization> self(this);
    service->CheckDependencies([self](platform::AnalyticsDependencyStatus status) {
        if (BackendInitialization* alive = self.Get())
            alive->OnChecked(status);
    });
}

void BackendInitialization::OnChecked(platform::AnalyticsDependencyStatus status) {
    if (status != platform::AnalyticsDependencyStatus::Available) {
        core::Log::Error("Could not resolve all Backend dependencies: {0}", status);
        return;
    }
    // Loops over a copy, so an action may change onInitialized without upsetting the iteration.
    const auto actions = onInitialized;
    for (const auto& action : actions)
        if (action)
            action();
}

}  // namespace Packs
