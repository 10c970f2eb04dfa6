#include "flow/popup_game_over.h"

#include "board/map_user_help_extension.h"
#include "core/log.h"
#include "flow/level_generator.h"

namespace GameComponents {

void PopupGameOver::OnOpen() {
    Packs::Popup::OnOpen();
    if (buttonRevive)
        buttonRevive->SetActive(!revived->Value());
    core::Log::Info("OpenGameOver");
}

void PopupGameOver::Replay() {
    if (LevelGenerator* generator =
            levelGeneratorInstance ? levelGeneratorInstance->Instance() : nullptr)
        generator->ReloadLevel();
    Close();
}

// `revived` is left to the board: it becomes true only once the continue has finished.
void PopupGameOver::Continue() {
    if (MapUserHelpExtension* help =
            mapUserHelpExtensionInstance ? mapUserHelpExtensionInstance->Instance() : nullptr)
        help->ContinuePlay();
    onTriggerContinue.Invoke();
    Close();
}

}  // namespace GameComponents
