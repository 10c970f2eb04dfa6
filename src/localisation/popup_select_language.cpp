#include "localisation/popup_select_language.h"

#include "engine/ui.h"

namespace Packs {

void PopupSelectLanguage::UpdateView() {
    _pooler.InActiveAll();
    if (!buttonSelectLanguage || !sampleData)
        return;
    buttonSelectLanguage->entity()->SetActive(false);
    for (LanguageInfo* language : sampleData->AllLanguages()) {
        // An entry without a language is a content error the text check reports.
        if (!language)
            continue;
        ButtonSelectLanguage* button = _pooler.GetObj(buttonSelectLanguage, buttonStore);
        if (!button)
            continue;
        // The list's layout places each button.
        if (auto* rt = button->entity()->GetComponent<engine::RectTransform>())
            rt->anchoredPosition = {0, 0};
        engine::Transform& t = button->transform();
        t.SetLocalPosition({t.localPosition().x, t.localPosition().y, 0});
        t.SetLocalScale({1, 1, 1});
        t.SetLocalRotation(0);
        button->Setup(language);
    }
}

}  // namespace Packs
