/*
 * Checks when coroutine tasks resume, what ends them and what the world reports about pending
 * waits. The tasks are member coroutines of Host that append frame numbers or fixed markers to
 * marks, so the list shows both the order and the frame of a resumption. StartTask runs the first
 * step at once, and later steps need the backend to advance a frame of 1/60 second. A TaskHandle
 * tells whether a task is still running, even after its host was destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class Host : public Component {
  public:
    std::vector<long> marks;

    // Marks the current frame n times, once a frame, and needs one more frame to add the closing
    // -1. A missing -1 means the task was ended from outside.
    Task Steps(int n) {
        for (int i = 0; i < n; ++i) {
            marks.push_back(world().time.frameCount);
            co_await NextFrame{};
        }
        marks.push_back(-1);
    }
    Task Wait(float seconds) {
        // Written before the wait, so it appears inside StartTask; the second entry is the frame
        // in which the wait ended.
        marks.push_back(0);
        co_await WaitSeconds{seconds};
        marks.push_back(world().time.frameCount);
    }
    Task WaitReal(float seconds) {
        co_await WaitRealtime{seconds};
        marks.push_back(world().time.frameCount);
    }
    Task Throws() {
        marks.push_back(1);
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    Task WaitsFor(TaskHandle other) {
        co_await other;
        marks.push_back(world().time.frameCount);
    }
    Task Until(int* flag) {
        // A named local lives in the coroutine's frame for as long as the task is suspended. The
        // int behind flag must outlive the wait too, as it is read on every check.
        auto ready = [flag] { return *flag != 0; };
        co_await WaitUntil{ready};
        marks.push_back(world().time.frameCount);
    }
    Task AtEndOfFrame(std::vector<int>* order) {
        co_await EndOfFrame{};
        order->push_back(2);
    }
    // Hiding the entity ends the task, but not in the middle of a step: 2 is still recorded, 3
    // must not be.
    Task HidesOwnEntity() {
        marks.push_back(1);
        co_await NextFrame{};
        entity()->SetActive(false);
        marks.push_back(2);  // the step still finishes
        co_await NextFrame{};
        marks.push_back(3);
    }
};

class Late : public Component {
  public:
    // Update dereferences it unchecked, so it must be set before the first Step after
    // AddComponent.
    std::vector<int>* order = nullptr;

  protected:
    void Update() override { order->push_back(1); }
};

class TaskTest : public testing_support::EngineTest {
  protected:
    Host* host = world.CreateEntity("host")->AddComponent<Host>();
};

TEST_F(TaskTest, FirstStepRunsInsideStartTaskAndLaterStepsOncePerFrame) {
    backend.Step();  // frame 1
    TaskHandle h = host->StartTask(host->Steps(3));
    EXPECT_EQ(host->marks, (std::vector<long>{1}));
    EXPECT_TRUE(h.IsRunning());
    backend.Step();
    backend.Step();
    EXPECT_EQ(host->marks, (std::vector<long>{1, 2, 3}));
    // The loop is over after the marks for frames 1, 2 and 3, so this step adds -1 and the task
    // ends.
    backend.Step();
    EXPECT_EQ(host->marks.back(), -1);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(TaskTest, ScaledWaitFollowsTimeScaleAndRealtimeDoesNot) {
    world.time.timeScale = 0.5f;
    host->StartTask(host->Wait(0.5f));      // 0.5 scaled s = 60 frames at half speed
    host->StartTask(host->WaitReal(0.5f));  // 30 frames
    backend.RunFrames(70);
    // The entries are 0 from the start of Wait, 30 from the real-time wait and 60 from the scaled
    // one. WaitReal writes nothing at its start.
    ASSERT_EQ(host->marks.size(), 3u);
    EXPECT_EQ(host->marks[1], 30) << "real-time wait";
    EXPECT_EQ(host->marks[2], 60) << "scaled wait";
}

// What an idle loop may sleep: until the first timed wait ends, on either clock; not at
// all while a task looks every frame; long when nothing waits.
TEST_F(TaskTest, TasksSayHowLongTheLoopMaySleep) {
    EXPECT_GT(world.SecondsUntilTasksDue(), 60) << "no task";
    world.time.timeScale = 0.5f;
    TaskHandle scaled = host->StartTask(host->Wait(2.0f));  // 4 real seconds at half speed
    EXPECT_NEAR(world.SecondsUntilTasksDue(), 4.0, 1e-3);
    TaskHandle real = host->StartTask(host->WaitReal(1.5f));
    EXPECT_NEAR(world.SecondsUntilTasksDue(), 1.5, 1e-3);
    backend.RunFrames(30);
    EXPECT_NEAR(world.SecondsUntilTasksDue(), 1.0, 1e-3) << "half a second later";
    int flag = 0;
    TaskHandle polling = host->StartTask(host->Until(&flag));
    EXPECT_EQ(world.SecondsUntilTasksDue(), -1) << "a condition is looked at every frame";
    flag = 1;
    backend.Step();
    // The condition was met in that Step, so the polling task is gone and the real-time wait
    // counts again, one frame shorter.
    EXPECT_NEAR(world.SecondsUntilTasksDue(), 1.0 - 1.0 / 60, 1e-3);
    world.time.timeScale = 0;
    // Leaves just the scaled wait, which cannot end while timeScale is 0, so the loop may sleep
    // long.
    real.Stop();
    EXPECT_GT(world.SecondsUntilTasksDue(), 60) << "a stopped game clock never ends a wait";
}

TEST_F(TaskTest, WaitOfExactlyKStepsResumesOnStepK) {
    // 1/60 has no exact binary form, so 21 added steps may land a hair beside 0.35; the wait must
    // still end in frame 21 and not one later.
    host->StartTask(host->Wait(0.35f));  // 21 steps of 1/60
    backend.RunFrames(25);
    EXPECT_EQ(host->marks, (std::vector<long>{0, 21}));
}

TEST_F(TaskTest, TaskEndsWhenHostIsHiddenDestroyedOrStopped) {
    struct Case {
        const char* name;
        void (*end)(World&, Host*, TaskHandle&);
    };
    const Case cases[] = {
        {"hidden", [](World&, Host* h, TaskHandle&) { h->entity()->SetActive(false); }},
        {"parent hidden",
         [](World& w, Host* h, TaskHandle&) {
             Entity* p = w.CreateEntity("p");
             // The host's own active flag stays on here: the task must end because an ancestor is
             // hidden.
             h->entity()->SetParent(p);
             p->SetActive(false);
         }},
        {"destroyed", [](World& w, Host* h, TaskHandle&) { w.Destroy(h->entity()); }},
        {"stopped", [](World&, Host*, TaskHandle& t) { t.Stop(); }},
        {"stop all", [](World&, Host* h, TaskHandle&) { h->StopAllTasks(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host* h = world.CreateEntity(c.name)->AddComponent<Host>();
        TaskHandle t = h->StartTask(h->Steps(100));
        backend.Step();
        auto before = h->marks.size();
        c.end(world, h, t);
        // Checked before another frame runs, so the task must end inside the call that caused it.
        EXPECT_FALSE(t.IsRunning());
        // After a destroy the host's memory is freed at the end of the frame, so its marks may not
        // be read once frames have run.
        if (std::string(c.name) != "destroyed") {
            backend.RunFrames(3);
            EXPECT_EQ(h->marks.size(), before);
        }
    }
}

TEST_F(TaskTest, ShowingAgainDoesNotRestartAStoppedTask) {
    TaskHandle t = host->StartTask(host->Steps(100));
    host->entity()->SetActive(false);
    host->entity()->SetActive(true);
    backend.RunFrames(3);
    EXPECT_FALSE(t.IsRunning());
    // The one entry is from the first step inside StartTask; nothing followed after the entity was
    // shown again.
    EXPECT_EQ(host->marks.size(), 1u);
}

TEST_F(TaskTest, ErrorEscapingAStepEndsTheTaskAndIsLogged) {
    TaskHandle t = host->StartTask(host->Throws());
    // The first step ran inside StartTask without trouble; the error is thrown when this frame
    // resumes the task.
    backend.Step();
    EXPECT_FALSE(t.IsRunning());
    ASSERT_FALSE(log->entries.empty());
    EXPECT_EQ(log->entries.back().level, core::LogLevel::Error);
    EXPECT_NE(log->entries.back().message.find("boom"), std::string::npos);
    backend.Step();  // the world goes on
}

TEST_F(TaskTest, TaskThatHidesItsOwnEntityFinishesTheStepThenEnds) {
    TaskHandle t = host->StartTask(host->HidesOwnEntity());
    backend.RunFrames(3);
    EXPECT_EQ(host->marks, (std::vector<long>{1, 2}));
    EXPECT_FALSE(t.IsRunning());
}

TEST_F(TaskTest, WaitingForAnotherTaskAndForACondition) {
    TaskHandle first = host->StartTask(host->Steps(2));  // ends in frame 2
    host->StartTask(host->WaitsFor(first));
    int flag = 0;
    host->StartTask(host->Until(&flag));
    backend.RunFrames(4);
    flag = 1;
    backend.Step();
    // Steps gives 0, 1 and -1 in frames 0 to 2, and the waiting task resumes within that same
    // frame 2. The condition turns true after frame 4, so its mark is 5.
    EXPECT_EQ(host->marks, (std::vector<long>{0, 1, -1, 2, 5}));
}

TEST_F(TaskTest, StartingOnInactiveEntityIsRefused) {
    host->entity()->SetActive(false);
    TaskHandle t = host->StartTask(host->Steps(1));
    EXPECT_FALSE(t.IsRunning());
    // Calling Steps only creates the coroutine; its body starts with StartTask, so a refused task
    // leaves no mark at all.
    EXPECT_TRUE(host->marks.empty());
    EXPECT_EQ(log->entries.back().level, core::LogLevel::Error);
}

TEST_F(TaskTest, EndOfFrameResumesAfterUpdatesOfTheSameFrame) {
    std::vector<int> order;
    auto* late = world.CreateEntity("late")->AddComponent<Late>();
    late->order = &order;
    backend.Step();
    // Drops the Update entry of the frame before, so the list shows the order within a single
    // frame: the Update first, then the resumed task.
    order.clear();
    host->StartTask(host->AtEndOfFrame(&order));
    backend.Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
