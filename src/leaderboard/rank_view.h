#pragma once
// A rank badge: a medal for the first three places, the number for the others, "---" from
// 1000 on.
#include <vector>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ui.h"

namespace Packs {

class RankView : public engine::Component {
  public:
    std::vector<engine::Entity*> top3RankView;  // index = rank − 1
    engine::Animator* animTopRank = nullptr;
    engine::Text* manualRankTextView = nullptr;

    void Setup(int rank);
};

}  // namespace Packs
