#include "reminders/push_setting.h"

#include <random>

#include "core/random.h"

namespace Packs {

const PushSetting* PushSettingForLanguage::GetRandomSetting() const {
    if (settings.empty())
        return nullptr;
    // Not the game's stream: which text a reminder shows must not shift the deals of a replay.
    std::uniform_int_distribution<std::size_t> pick(0, settings.size() - 1);
    return &settings[pick(core::Random::Generator(core::Random::Stream::Effects))];
}

}  // namespace Packs
