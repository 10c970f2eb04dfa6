#pragma once
// Renaming: the device's text entry for a name; what the player confirms is sent to the
// server, and shown once the server has taken it.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/text_entry.h"
#include "leaderboard/leaderboard_manager.h"
#include "localisation/text_localize_data.h"

namespace Packs {

class EditNameView : public engine::Component {
  public:
    static constexpr const char* kPlaceholder = "Enter Your Name";

    LeaderboardManager* leaderboardManager = nullptr;
    engine::BoundEvent<std::string> onChangedName;
    // The server refused the name or could not be reached: the old name stays.
    engine::BoundEvent<std::string> onFailedChangeName;
    std::int32_t characterLimit = 16;
    // The field's placeholder and its keys' words in the current language; the English
    // ones when unset.
    TextLocalizeData* placeholderText = nullptr;
    TextLocalizeData* keysHintText = nullptr;

    void TriggerShowEdit();

  private:
    engine::Task IeWatchKeyboard(std::shared_ptr<engine::TextEntry> keyboard);
    void OnChangeNameResult(const std::string& name, bool ok);
};

}  // namespace Packs
