/*
 * Rebuilds the board through the generator slot, then closes; with no live generator it only
 * closes.
 */
#include "flow/popup_pause.h"

#include "flow/level_generator.h"

namespace GameComponents {

void PopupPause::Replay() {
    if (LevelGenerator* generator =
            levelGeneratorInstance ? levelGeneratorInstance->Instance() : nullptr)
        generator->ReloadLevel();
    Close();
}

}  // namespace GameComponents
