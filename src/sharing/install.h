#pragma once
// Sharing and rating: the share and rate assets with the store's host, the desktop's share
// sheet, the invitation to rate and the levels at which it comes, and the share buttons.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/installer.h"
#include "saved_data/saved_data_object.h"
#include "sharing/rate_config.h"
#include "sharing/share_config.h"

namespace Packs {

struct SharingConfig {
    std::string subject = "Tile Trio";
    std::string storeHost = "store.example.org";
    // Level indexes (level number - 1) at which the player is invited to rate.
    std::vector<int> rateAtLevelIndexes{5, 15, 35};

    void Read(const nlohmann::json& section);
};

struct SharingAssets {
    ShareConfig* share = nullptr;
    RateConfig* rate = nullptr;
    SavedDataBoolObject* rated = nullptr;
};

class SharingInstaller : public engine::Installer {
  public:
    SharingConfig config;
    SharingAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace Packs
