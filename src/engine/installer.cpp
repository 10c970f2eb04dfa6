/*
 * Looks up configuration sections and hands the scene slots to installers whose Create has already
 * run in Add.
 */
#include "engine/installer.h"

#include "core/json_read.h"

namespace engine {

Installation::Installation(World& world, nlohmann::json config, core::AssetPaths paths)
    : world_(world), config_(std::move(config)), paths_(std::move(paths)) {}

Installation::~Installation() = default;

const nlohmann::json& Installation::Section(const char* name) const {
    return core::json_read::Section(config_, name);
}

void Installation::Wire(const SceneSlots& slots) {
    // An installer's Wire must not call Add, which could reallocate this vector mid-loop.
    for (auto& entry : installers_)
        entry.installer->Wire(*this, slots);
}

}  // namespace engine
