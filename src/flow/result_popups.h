#pragma once
// The layouts of the level flow's popups.
#include "engine/entity.h"
#include "engine/installer.h"

namespace GameComponents {

void BuildLevelCompletedPopup(engine::Installation& installation, engine::Entity* popups);
void BuildGameOverPopup(engine::Installation& installation, engine::Entity* popups);
void BuildPausePopup(engine::Installation& installation, engine::Entity* popups);

}  // namespace GameComponents
