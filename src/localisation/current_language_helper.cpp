/*
 * Reads the selected code afresh on each update, so no copy kept here can go stale.
 */
#include "localisation/current_language_helper.h"

#include "localisation/current_language.h"
#include "platform/locale_data.h"

namespace Packs {

void CurrentLanguageHelper::UpdateView() {
    actionUpdateLanguageName.Invoke(
        platform::LanguageNameInItself(CurrentLanguage::SelectedLanguage()));
}

}  // namespace Packs
