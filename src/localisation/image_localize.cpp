#include "localisation/image_localize.h"

#include "engine/entity.h"
#include "engine/log.h"
#include "localisation/current_language.h"

namespace Packs {

void ImageLocalize::UpdateView() {
    if (!data) {
        engine::Log::ErrorWithContext(this, "ImageLocalize without a picture on {0}",
                                      entity()->name);
        return;
    }
    actionSetSprite.Invoke(data->GetImage(CurrentLanguage::SelectedLanguage()));
}

}  // namespace Packs
