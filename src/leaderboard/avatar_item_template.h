#pragma once
// How an avatar cell is built: a button with the picture on an image and the two looks of
// selected and not selected. Scene builders lay it into the popup's grid as the template.
#include <memory>

#include "engine/entity.h"

namespace Packs {

// Cell tree: "AvatarItem" (AvatarItem, RectTransform, Image as the hit area, Button)
//   "Active" (selected look), "Inactive" (unselected look), "Picture" (Image with the avatar).
std::shared_ptr<const engine::Recipe> AvatarItemRecipe();

}  // namespace Packs
