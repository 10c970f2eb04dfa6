#include "ads/help_badges.h"

#include "engine/entity.h"

namespace Packs {

namespace {

// A paid help without a ready ad looks disabled: its button greys out.
void Dim(engine::Text* count, bool dim) {
    if (!count || !count->entity()->parent() || !count->entity()->parent()->parent())
        return;
    if (auto* face = count->entity()->parent()->parent()->GetComponent<engine::Image>()) {
        face->color.a = dim ? 0.45f : 1.0f;
    }
}

}  // namespace

void HelpBadges::OnEnable() {
    if (allowance)
        allowance->OnChanged.Subscribe(this, &HelpBadges::Refresh);
    Refresh();
}

void HelpBadges::OnDisable() {
    if (allowance)
        allowance->OnChanged.Unsubscribe(this, &HelpBadges::Refresh);
}

void HelpBadges::Update() {
    // Whether an ad is ready changes without a notice of the allowance's own.
    Refresh();
}

void HelpBadges::Refresh() {
    if (!allowance)
        return;
    const bool canPay = allowance->CanPayWithAd();
    if (undoCount) {
        const std::string badge = allowance->UndoBadge();
        if (undoCount->text != badge)
            undoCount->text = badge;
        Dim(undoCount, badge == "Ad" && !canPay);
    }
    if (shuffleCount) {
        const std::string badge = allowance->ShuffleBadge();
        if (shuffleCount->text != badge)
            shuffleCount->text = badge;
        Dim(shuffleCount, badge == "Ad" && !canPay);
    }
    if (hintCount) {
        const std::string badge = allowance->HintBadge();
        if (hintCount->text != badge)
            hintCount->text = badge;
        Dim(hintCount, badge == "Ad" && !canPay);
    }
}

}  // namespace Packs
