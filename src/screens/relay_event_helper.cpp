/*
 * Invokes the listed events in list order, skipping null entries.
 */
#include "screens/relay_event_helper.h"

namespace Packs {

void RelayEventHelper::TriggerActions() {
    for (auto* a : actions)
        if (a)
            a->Invoke();
}

}  // namespace Packs
