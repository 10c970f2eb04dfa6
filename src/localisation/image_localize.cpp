/*
 * Asks the data asset for the selected language's sprite; with no asset it logs an error and
 * raises no event.
 */
#include "localisation/image_localize.h"

#include "core/log.h"
#include "engine/entity.h"
#include "localisation/current_language.h"

namespace Packs {

void ImageLocalize::UpdateView() {
    if (!data) {
        core::Log::ErrorWithContext(this, "ImageLocalize without a picture on {0}", entity()->name);
        return;
    }
    actionSetSprite.Invoke(data->GetImage(CurrentLanguage::SelectedLanguage()));
}

}  // namespace Packs
