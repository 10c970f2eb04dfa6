/*
 * Drives an Animator through a headless frame loop and checks both the pose it writes and the
 * record it keeps. A clip with two curves is played from partway through, then frames are stepped
 * to compare normalised time with the scale and alpha it yields. A second test mixes triggers and
 * plays on fresh animators and compares their bounded history with the tail of a full list.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/entity.h"
#include "engine/ui.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

using AnimatorClipTest = testing_support::EngineTest;

TEST_F(AnimatorClipTest, AClipPlaysFromANormalisedTimeAndPosesTheNamedChild) {
    Entity* badge = world.CreateEntity("Badge");
    Entity* shine = world.CreateEntity("Shine", badge);
    shine->AddComponent<Image>();
    auto* anim = badge->AddComponent<Animator>();
    AnimationClip clip;
    clip.name = "Pulse";
    clip.length = 2;
    // An empty path poses the animator's own entity, while "Shine" below names the child to pose.
    clip.bindings.push_back({"", AnimatedProperty::Scale, AnimationCurve::Linear(0, 1, 2, 2)});
    clip.bindings.push_back({"Shine", AnimatedProperty::Alpha, AnimationCurve::Linear(0, 0, 2, 1)});
    anim->AddClip(clip);

    anim->Play("Pulse", 0, 0.75f);
    EXPECT_EQ(anim->GetCurrentStateInfo(0).name, "Pulse");
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0.75f);
    EXPECT_FLOAT_EQ(badge->transform().localScale().x, 1.75f) << "posed at once";
    EXPECT_FLOAT_EQ(shine->GetComponent<Image>()->color().a, 0.75f);

    // Thirty frames are 0.5 s of a 2 s clip, so normalised time grows by 0.25, from 0.75 to 1.
    backend.RunFrames(30);  // half a second
    EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 1.0f, 1e-4f);
    backend.RunFrames(30);
    EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 1.25f, 1e-4f) << "loops count on";
    // Only the fraction of 1.25 picks the pose: 0.25 of 2 s is 0.5 s, where the scale curve from 1
    // to 2 gives 1.25.
    EXPECT_NEAR(badge->transform().localScale().x, 1.25f, 1e-3f)
        << "a quarter into the second loop";

    anim->SetEnabled(false);
    backend.RunFrames(30);
    EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 1.25f, 1e-4f)
        << "a disabled animator holds still";
    EXPECT_EQ(anim->GetCurrentStateInfo(1).name, "") << "nothing plays on another layer";
}

}  // namespace

// A pooled tile's animator lives the whole session: what it remembers of its triggers and
// plays stays the latest few, in order, however many came before.
TEST_F(AnimatorClipTest, TheHistoryKeepsOnlyTheLatestTriggersAndPlaysInOrder) {
    constexpr int kKept = static_cast<int>(Animator::kHistoryKept);
    // The counts fall below, at, just past and far past the limit.
    for (int given : {3, kKept, kKept + 1, 10 * kKept + 5}) {
        SCOPED_TRACE(given);
        auto* anim = world.CreateEntity("Tile")->AddComponent<Animator>();
        std::vector<std::string> all;
        for (int i = 0; i < given; ++i) {
            const std::string name = i % 3 == 2 ? "Place" : "Trigger" + std::to_string(i % 2);
            if (i % 3 == 2)
                anim->Play(name);
            else
                anim->SetTrigger(name);
            all.push_back(name);
        }
        // The min keeps the start iterator inside the list when fewer names were given than are
        // kept.
        const std::vector<std::string> latest(all.end() - std::min(given, kKept), all.end());
        EXPECT_EQ(anim->triggerHistory(), latest);
        EXPECT_EQ(anim->TriggerCount("Place"), std::count(latest.begin(), latest.end(), "Place"));
        EXPECT_LE(anim->triggerHistory().capacity(), Animator::kHistoryKept);
    }
}
