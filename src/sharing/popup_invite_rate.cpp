/*
 * Refuses to open, with a warning, once OnOpen has marked the session or rated holds true;
 * otherwise defers to Popup::Open.
 */
#include "sharing/popup_invite_rate.h"

#include "core/log.h"

namespace Packs {

void PopupInviteRate::Open() {
    if (_openedInThisSession) {
        core::Log::Warning("Should not show this popup twice per session!");
        return;
    }
    if (rated && rated->Value()) {
        core::Log::Warning("Should not show this popup when user rated!");
        return;
    }
    Popup::Open();
}

}  // namespace Packs
