#pragma once
// The leaderboard dialog's layout and wiring: period tabs, the server's table in a
// virtualised list, the player's own record, renaming and the failure panel; a toast says
// what a failed load or rename means for the player.
#include <string>
#include "localisation/text_catalog.h"

#include "engine/animation_clip.h"
#include "engine/entity.h"
#include "engine/render.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/edit_name_view.h"
#include "leaderboard/failed_to_load_view.h"
#include "leaderboard/group_leaderboard_view.h"
#include "leaderboard/leaderboard_get_top_helper.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/popup_leaderboard.h"
#include "saved_data/data_storage.h"
#include "screens/smart_list_view.h"
#include "screens/ui_kit.h"
#include "toasts/toast_event.h"

namespace Packs {

struct LeaderboardPopupConfig {
    int recordCount = 2000;  // rows asked of the server per period
    int nameCharacterCount = 18;
    int nameCharacterLimit = 16;  // what the player may type
};

// What the popup is made of, for those that open it or look into it.
struct LeaderboardPopupParts {
    PopupLeaderboard* popup = nullptr;
    GroupLeaderboardView* group = nullptr;
    LeaderboardGetTopHelper* getTop = nullptr;
    SmartListView* list = nullptr;
    FailedToLoadView* failed = nullptr;
    EditNameView* editName = nullptr;
};

struct LeaderboardPopupNeeds {
    LeaderboardManager* leaderboard = nullptr;
    AvatarGetter* avatars = nullptr;
    IDataStorage* settings = nullptr;  // keeps the chosen period
    engine::Sprite* medals[3] = {};
    float closeSeconds = 0.2f;
    // The words of the popup in every language; the English ones when null.
    TextCatalog* texts = nullptr;
    // Where a failed load or rename is told; untold when null.
    ToastEvent* toasts = nullptr;
};

// The clip that makes the first three rows' medals shine.
engine::AnimationClip TopRankClip();

LeaderboardPopupParts BuildLeaderboardPopup(UiKit& ui, engine::Entity* popups,
                                            const LeaderboardPopupNeeds& needs,
                                            const LeaderboardPopupConfig& config);

}  // namespace Packs
