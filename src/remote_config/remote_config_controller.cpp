/*
 * Runs one configuration cycle as a chain of callbacks: defaults, fetch, activation, then delivery
 * to the listeners. Each step starts in the completion of the one before, so the controller and
 * its service must stay alive until the last one has run. A flag covers the span from the start to
 * the end of the fetch and turns away overlapping calls.
 */
#include "remote_config/remote_config_controller.h"

#include <chrono>

#include "core/log.h"

namespace Packs {

void RemoteConfigController::FetchAndActive() {
    if (_fetching) {
        core::Log::Warning("Fetching, Please Wait Fetch Done Then Call Fetch Again!");
        return;
    }
    if (service == nullptr) {
        core::Log::Error("RemoteConfigController has no remote configuration service");
        return;
    }
    // Set before the defaults are registered, because their completion is what starts the fetch.
    _fetching = true;
    SetDefaultValues([this] {
        service->Fetch(std::chrono::seconds(0), [this](const std::string&) {
            // Cleared before activation, so a listener may start a new cycle. The fetch's message
            // is ignored: activation follows a failed fetch too, and listeners still get a value.
            _fetching = false;
            ActiveAndUpdateValue();
        });
    });
}

void RemoteConfigController::SetDefaultValues(std::function<void()> actionDone) {
    platform::RemoteConfigDefaults defaults;
    // A key given twice keeps its first value: a second would end the cycle before the fetch
    // and leave every later call refused.
    auto add = [&defaults](const std::string& key, platform::RemoteConfigValue value) {
        // emplace leaves an existing entry alone and reports false, which is how a repeated key is
        // noticed.
        if (!defaults.emplace(key, std::move(value)).second)
            core::Log::Warning("Remote Config Default {0} is given twice; the first value is kept",
                               key);
    };
    // All kinds share one map, so the order of these loops decides between kinds: a bool beats a
    // text, and a text beats a whole number with the same key.
    for (const auto& c : defaultBoolConfigs)
        add(c.key, c.value);
    for (const auto& c : defaultStringConfigs)
        add(c.key, c.value);
    for (const auto& c : defaultLongConfigs)
        add(c.key, c.value);
    service->SetDefaults(std::move(defaults), [actionDone](const std::string& error) {
        // Called whatever the error says, so failed defaults do not stop the fetch.
        if (actionDone)
            actionDone();
        if (error.empty())
            core::Log::Info("Remote Config Set Default Success!");
        else
            core::Log::Warning("Remote Config Set Default Failed: {0}", error);
    });
}

void RemoteConfigController::OnFetchCompleted() {
    ActiveAndUpdateValue();
}

void RemoteConfigController::ActiveAndUpdateValue() {
    // The values are read inside the completion, after activation has finished. Its message is not
    // examined, and each listener is invoked even if its value did not change.
    service->Activate([this](const std::string&) {
        for (const auto& listener : stringDataListener) {
            const std::string value = service->GetString(listener.key);
            core::Log::Info("{0}", "Updated " + listener.key + "=>" + value);
            listener.actionSetValue.Invoke(value);
        }
        for (const auto& listener : longDataListener) {
            const std::int64_t value = service->GetLong(listener.key);
            core::Log::Info("Updated {0}=>{1}", listener.key, value);
            listener.actionSetValue.Invoke(value);
        }
        for (const auto& listener : boolDataListener) {
            const bool value = service->GetBool(listener.key);
            core::Log::Info("Updated {0}=>{1}", listener.key, value);
            listener.actionSetValue.Invoke(value);
        }
        onFetchedAndActive.Invoke();
    });
}

}  // namespace Packs
