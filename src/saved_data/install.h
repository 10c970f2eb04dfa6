#pragma once
// The player's two storages and the data manager that loads and saves them. Every other
// subsystem puts its persisted values on one of these storages through `Value`.
#include <nlohmann/json.hpp>

#include <string>

#include "engine/installer.h"
#include "engine/world.h"
#include "saved_data/data_storage.h"

namespace Packs {

struct SavedDataConfig {
    std::string progressFile = "progress.dat";   // binary storage
    std::string settingsFile = "settings.json";  // JSON storage
    float autoSaveMinutes = 1;
    bool inMemory = false;  // no files at all (the simulator)

    void Read(const nlohmann::json& section);
};

struct SavedDataAssets {
    IDataStorage* progress = nullptr;  // the game's progress
    IDataStorage* settings = nullptr;  // the player's switches and choices
};

class SavedDataInstaller : public engine::Installer {
  public:
    SavedDataConfig config;
    SavedDataAssets assets;

    void Create(engine::Installation& installation) override;
    // The data manager, first in the scene so the values read loaded data from the start.
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;

    // A persisted value named `name` on `storage`.
    template <class T>
    T* Value(engine::World& world, IDataStorage* storage, const std::string& name) const {
        T* value = world.CreateAsset<T>(name);
        value->sourceData.SetValue(dynamic_cast<engine::Object*>(storage));
        return value;
    }
};

}  // namespace Packs
