#include "saved_data/install.h"

#include "core/json_read.h"
#include "engine/entity.h"
#include "platform/background_file_writer.h"
#include "saved_data/binary_data_storage.h"
#include "saved_data/data_manager.h"
#include "saved_data/json_data_storage.h"
#include "saved_data/memory_data_storage.h"

namespace Packs {

void SavedDataConfig::Read(const nlohmann::json& section) {
    using core::json_read::Read;
    Read(section, "progressFile", progressFile);
    Read(section, "settingsFile", settingsFile);
    Read(section, "autoSaveMinutes", autoSaveMinutes);
    Read(section, "inMemory", inMemory);
}

void SavedDataInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("storage"));
    engine::World& world = installation.world();
    if (config.inMemory) {
        assets.progress = world.CreateAsset<MemoryDataStorage>("Progress");
        assets.settings = world.CreateAsset<MemoryDataStorage>("Settings");
        return;
    }
    // The disk's waits (two fsyncs a save) stay off the game's thread; both files share
    // one writer thread, which the last of them finishes and ends when the world goes.
    auto writer = std::make_shared<platform::BackgroundFileWriter>();
    auto* progress = world.CreateAsset<BinaryDataStorage>("Progress");
    progress->fileName = config.progressFile;
    progress->WriteInBackground(writer);
    auto* settings = world.CreateAsset<JsonDataStorage>("Settings");
    settings->fileName = config.settingsFile;
    settings->WriteInBackground(writer);
    assets.progress = progress;
    assets.settings = settings;
}

void SavedDataInstaller::Wire(engine::Installation& installation, const engine::SceneSlots& slots) {
    // Memory storages have no file to load or save, so no DataManager is made.
    if (config.inMemory)
        return;
    engine::Entity* entity = installation.world().CreateEntity("DataManager", slots.root);
    // First in the scene: every view that wakes after it reads the loaded data.
    entity->SetAsFirstSibling();
    auto* data = entity->AddComponent<DataManager>();
    // Off by default; without it Awake returns at once and each storage is read on its first
    // access.
    data->loadDataOnCreate = true;
    // Minutes of game time: with 2, a save falls due once more than 120 seconds have passed since
    // the last.
    data->deltaMinutesSaveData = config.autoSaveMinutes;
    // DataManager loads and saves in this order, progress before settings.
    data->dataSources = {
        InterfaceObject<IDataStorage>(dynamic_cast<engine::Object*>(assets.progress)),
        InterfaceObject<IDataStorage>(dynamic_cast<engine::Object*>(assets.settings))};
}

}  // namespace Packs
