#pragma once
// Lets the game's tuning change from the server without a new build. One FetchAndActive
// registers the in-app defaults, fetches the served values, activates them and hands every
// listened key's value to its bound event: strings first, then integers, then bools, then
// `onFetchedAndActive`.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/world.h"
#include "platform/remote_config_service.h"

namespace Packs {

template <class T>
struct DefaultConfig {
    std::string key;
    T value{};
};

template <class T>
struct DataListener {
    std::string key;
    engine::BoundEvent<T> actionSetValue;
};

class RemoteConfigController : public engine::Asset {
  public:
    std::vector<DefaultConfig<bool>> defaultBoolConfigs;
    std::vector<DefaultConfig<std::string>> defaultStringConfigs;
    std::vector<DefaultConfig<std::int64_t>> defaultLongConfigs;
    std::vector<DataListener<bool>> boolDataListener;
    std::vector<DataListener<std::string>> stringDataListener;
    std::vector<DataListener<std::int64_t>> longDataListener;
    engine::BoundEvent<> onFetchedAndActive;

    platform::RemoteConfigService* service = nullptr;

    void FetchAndActive();
    bool fetching() const { return _fetching; }

  private:
    void SetDefaultValues(std::function<void()> actionDone);
    void ActiveAndUpdateValue();
    void OnFetchCompleted();

    bool _fetching = false;
};

}  // namespace Packs
