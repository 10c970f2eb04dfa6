/*
 * Hands its entity to the world's DontDestroyOnLoad when it starts.
 */
#include "screens/dont_destroy_entity.h"

#include "engine/world.h"

namespace Packs {

void DontDestroyEntity::Start() {
    world().DontDestroyOnLoad(entity());
}

}  // namespace Packs
