#include "screens/obj_pooler.h"

namespace Packs {

const char* EnumName(ObjPoolerStatus s) {
    switch (s) {
        case ObjPoolerStatus::DontKnow:
            return "DontKnow";
        case ObjPoolerStatus::Active:
            return "Active";
        case ObjPoolerStatus::Inactive:
            return "Inactive";
    }
    return "?";
}

void ObjPooler::Active() {
    entity()->SetActive(true);
    PoolerStatus = ObjPoolerStatus::Active;
}

void ObjPooler::Inactive() {
    entity()->SetActive(false);
    PoolerStatus = ObjPoolerStatus::Inactive;
}

}  // namespace Packs
