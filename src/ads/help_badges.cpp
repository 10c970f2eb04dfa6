#include "ads/help_badges.h"

#include "engine/entity.h"
#include "localisation/current_language.h"
#include "screens/button_look.h"

namespace Packs {

namespace {

// A paid help without a ready ad looks disabled: its button greys out, though a press still
// says why nothing happens.
void Dim(engine::Text* count, bool dim) {
    for (engine::Entity* e = count ? count->entity() : nullptr; e; e = e->parent())
        if (auto* look = e->GetComponent<ButtonLook>()) {
            look->dimmed = dim;
            return;
        }
}

}  // namespace

void HelpBadges::OnEnable() {
    if (allowance)
        allowance->OnChanged.Subscribe(this, &HelpBadges::Refresh);
    CurrentLanguage::OnChangedLanguage().Subscribe(this, &HelpBadges::OnLanguageChanged);
    Refresh();
}

void HelpBadges::OnDisable() {
    if (allowance)
        allowance->OnChanged.Unsubscribe(this, &HelpBadges::Refresh);
    CurrentLanguage::OnChangedLanguage().Unsubscribe(this, &HelpBadges::OnLanguageChanged);
}

void HelpBadges::Update() {
    // Whether an ad is ready changes without a notice of the allowance's own; the counts and
    // the ad mark's language come with their notices.
    if (allowance && allowance->CanPayWithAd() != shownCanPay_)
        Refresh();
}

void HelpBadges::OnLanguageChanged(std::string /*code*/) {
    Refresh();
}

void HelpBadges::Refresh() {
    if (!allowance)
        return;
    const bool canPay = allowance->CanPayWithAd();
    shownCanPay_ = canPay;
    auto show = [&](engine::Text* count, const std::string& badge) {
        if (!count)
            return;
        const bool paid = badge == HelpAllowance::kAdBadge;
        const std::string text = paid && adBadge ? adBadge->GetText() : badge;
        if (count->text() != text)
            count->SetText(text);
        Dim(count, paid && !canPay);
    };
    show(undoCount, allowance->UndoBadge());
    show(shuffleCount, allowance->ShuffleBadge());
    show(hintCount, allowance->HintBadge());
}

}  // namespace Packs
