/*
 * Gives the text name of a pool status; a value outside the three enumerators falls through the
 * switch to "?".
 */
#include "screens/obj_pooler_interface.h"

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

}  // namespace Packs
