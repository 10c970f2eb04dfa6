/*
 * Checks the helper at the moment of the press, so a disabled button raises no sound event.
 */
#include "screens/play_sound_button_template.h"

#include "screens/button_template_helper.h"

namespace Packs {

void PlaySoundButtonTemplate::OnPointerDown(ButtonTemplateHelper* helper) {
    if (helper->Interactable())
        playSoundEvent.Invoke();
}

}  // namespace Packs
