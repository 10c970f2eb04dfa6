/*
 * Switches the entity on or off and records the matching status, which pools read to find free
 * elements.
 */
#include "screens/obj_pooler.h"

namespace Packs {

void ObjPooler::Active() {
    entity()->SetActive(true);
    PoolerStatus = ObjPoolerStatus::Active;
}

void ObjPooler::Inactive() {
    entity()->SetActive(false);
    PoolerStatus = ObjPoolerStatus::Inactive;
}

}  // namespace Packs
