/*
 * Pins when coroutine tasks start, resume and end against the frame loop. Host and Recorder are
 * components whose tasks note a frame number, a step mark or a name as they go; a test starts them
 * with StartTask, steps the backend and compares the record with the expected trace. The frame
 * counter starts at 0 and the backend advances 1/60 second a frame, which the expected numbers
 * rely on. A task belongs to the component that starts it and ends when that component's entity is
 * hidden or destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class Host : public Component {
  public:
    // Shared by the host's tasks, so entries from several tasks mix in the order they ran. Besides
    // frame numbers it holds fixed marks: -1 when Steps ends, 0 when Wait starts, and 1 to 3 for
    // single steps.
    std::vector<long> marks;

    // Makes n marks and then needs one last resume to end: started in frame 1, Steps(3) records 1,
    // 2, 3 and ends with -1 in frame 4.
    Task Steps(int n) {
        for (int i = 0; i < n; ++i) {
            marks.push_back(world().time.frameCount);
            co_await NextFrame{};
        }
        marks.push_back(-1);
    }
    Task Wait(float seconds) {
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
    // The flag belongs to the caller and is read through the pointer, so it must outlive the
    // task's wait.
    Task Until(int* flag) {
        auto ready = [flag] { return *flag != 0; };
        co_await WaitUntil{ready};
        marks.push_back(world().time.frameCount);
    }
    Task AtEndOfFrame(std::vector<int>* order) {
        co_await EndOfFrame{};
        order->push_back(2);
    }
    Task HidesOwnEntity() {
        marks.push_back(1);
        co_await NextFrame{};
        entity()->SetActive(false);
        marks.push_back(2);  // the step still finishes
        // The hidden entity's task gets no further than this wait, so the 3 is not recorded.
        co_await NextFrame{};
        marks.push_back(3);
    }
};

// Tasks that write their name into one shared record as they resume, so a test reads the
// order the frame loop resumed them in.
class Recorder : public Component {
  public:
    std::vector<std::string> order;

    // Names are passed by value because a coroutine keeps its parameters across waits; a reference
    // to a temporary such as name + ".next" would dangle by the time the task resumes.
    Task AfterSeconds(std::string name, float seconds) {
        co_await WaitSeconds{seconds};
        order.push_back(name);
    }
    Task AfterRealtime(std::string name, float seconds) {
        co_await WaitRealtime{seconds};
        order.push_back(name);
    }
    Task AfterFrames(std::string name, int frames) {
        for (int i = 0; i < frames; ++i)
            co_await NextFrame{};
        order.push_back(name);
    }
    Task WhenFrame(std::string name, long frame) {
        WaitUntil wait{[this, frame] { return world().time.frameCount >= frame; }};
        co_await wait;
        order.push_back(name);
    }
    Task AtEndOfFrame(std::string name) {
        co_await EndOfFrame{};
        order.push_back(name);
    }
    // Stops `victim` from its step; a stopped task does not resume, even if due this frame.
    Task Stops(std::string name, TaskHandle* victim) {
        // Waiting first also gives the test time to store the handle in *victim, which happens
        // after this task has started.
        co_await NextFrame{};
        order.push_back(name);
        victim->Stop();
    }
    // Starts two tasks from its step: one waiting a frame, one waiting for the end of this
    // frame. Neither resumes in the phase that started it.
    Task StartsOthers(std::string name) {
        co_await NextFrame{};
        order.push_back(name);
        StartTask(AfterFrames(name + ".next", 1));
        StartTask(AtEndOfFrame(name + ".end"));
    }
};

class Late : public Component {
  public:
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
    backend.Step();
    EXPECT_EQ(host->marks.back(), -1);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(TaskTest, ScaledWaitFollowsTimeScaleAndRealtimeDoesNot) {
    world.time.timeScale = 0.5f;
    host->StartTask(host->Wait(0.5f));      // 0.5 scaled s = 60 frames at half speed
    host->StartTask(host->WaitReal(0.5f));  // 30 frames
    backend.RunFrames(70);
    // Wait marks 0 at its start and WaitReal marks nothing, so three entries mean both have ended.
    // The real-time one comes first: 30 frames against 60.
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
    // Thirty frames take half a second off the shorter wait, 1.5 - 0.5 = 1.0; the scaled one still
    // has 3.5 left.
    backend.RunFrames(30);
    EXPECT_NEAR(world.SecondsUntilTasksDue(), 1.0, 1e-3) << "half a second later";
    int flag = 0;
    TaskHandle polling = host->StartTask(host->Until(&flag));
    EXPECT_EQ(world.SecondsUntilTasksDue(), -1) << "a condition is looked at every frame";
    flag = 1;
    backend.Step();
    EXPECT_NEAR(world.SecondsUntilTasksDue(), 1.0 - 1.0 / 60, 1e-3);
    world.time.timeScale = 0;
    // The real-time wait must go first: its remaining 0.98 seconds would hide that the scaled wait
    // no longer has an end.
    real.Stop();
    EXPECT_GT(world.SecondsUntilTasksDue(), 60) << "a stopped game clock never ends a wait";
}

TEST_F(TaskTest, WaitOfExactlyKStepsResumesOnStepK) {
    // Steps of 1/60 have no exact binary value, so their sum may fall a hair short of 0.35; the
    // wait must still end on step 21 and not on 22.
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
        // Checked before another frame runs: the ending takes effect at once, not at the next
        // resume.
        EXPECT_FALSE(t.IsRunning());
        // A destroyed host must not be read, so for it the handle alone is checked.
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
    EXPECT_EQ(host->marks.size(), 1u);
}

TEST_F(TaskTest, ErrorEscapingAStepEndsTheTaskAndIsLogged) {
    // StartTask runs up to the first wait; the throw comes from the resume in the next frame,
    // inside the frame loop rather than in the test's own call.
    TaskHandle t = host->StartTask(host->Throws());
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
    // Steps(2) gives 0 and 1 and ends with -1 in frame 2, where its waiter resumes in the same
    // frame and adds 2. The flag, set after frame 4, is seen in frame 5.
    EXPECT_EQ(host->marks, (std::vector<long>{0, 1, -1, 2, 5}));
}

TEST_F(TaskTest, StartingOnInactiveEntityIsRefused) {
    host->entity()->SetActive(false);
    TaskHandle t = host->StartTask(host->Steps(1));
    EXPECT_FALSE(t.IsRunning());
    // Even the mark before the first wait is absent: calling Steps builds the task without running
    // its body, and the refused start does not run it either.
    EXPECT_TRUE(host->marks.empty());
    EXPECT_EQ(log->entries.back().level, core::LogLevel::Error);
}

TEST_F(TaskTest, EndOfFrameResumesAfterUpdatesOfTheSameFrame) {
    std::vector<int> order;
    auto* late = world.CreateEntity("late")->AddComponent<Late>();
    late->order = &order;
    backend.Step();
    // Drops what Late wrote while it ran alone, so the record holds one frame: Update's 1, then
    // the task's 2.
    order.clear();
    host->StartTask(host->AtEndOfFrame(&order));
    backend.Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TaskTest, TasksDueInOneFrameResumeInStartingOrderWhateverTheyWaitFor) {
    auto* rec = world.CreateEntity("recorder")->AddComponent<Recorder>();
    const float twoFrames = 2.0f / 60;
    rec->StartTask(rec->AfterRealtime("real", twoFrames));
    rec->StartTask(rec->AfterFrames("frames", 2));
    rec->StartTask(rec->AtEndOfFrame("end"));
    rec->StartTask(rec->AfterSeconds("scaled", twoFrames));
    rec->StartTask(rec->WhenFrame("until", 2));
    rec->StartTask(rec->AfterSeconds("scaled.late", 3.0f / 60));
    rec->StartTask(rec->AfterSeconds("scaled.early", 1.0f / 60));
    backend.RunFrames(3);
    // Frame 1 resumes "scaled.early" and, at its close, "end". In frame 2 four tasks with
    // different waits are due and follow their starting order; "scaled.late" is left for frame 3.
    EXPECT_EQ(rec->order, (std::vector<std::string>{"scaled.early", "end", "real", "frames",
                                                    "scaled", "until", "scaled.late"}));
}

TEST_F(TaskTest, StepsThatStartOrStopTasksAffectLaterPhasesOnly) {
    auto* rec = world.CreateEntity("recorder")->AddComponent<Recorder>();
    TaskHandle victim;
    // Started before the victim, so in frame 1, when both are due, the stopper runs first and the
    // victim loses its turn.
    rec->StartTask(rec->Stops("stopper", &victim));
    victim = rec->StartTask(rec->AfterFrames("victim", 1));
    rec->StartTask(rec->StartsOthers("starter"));
    backend.Step();
    EXPECT_EQ(rec->order, (std::vector<std::string>{"stopper", "starter", "starter.end"}))
        << "the stopped task is gone; the task waiting for the frame's end resumes in it";
    backend.Step();
    EXPECT_EQ(rec->order.back(), "starter.next");
    EXPECT_GT(world.SecondsUntilTasksDue(), 60) << "every task has ended";
}

TEST_F(TaskTest, StoppedTimersNeitherResumeNorShortenTheLoopsSleep) {
    auto* rec = world.CreateEntity("recorder")->AddComponent<Recorder>();
    for (int i = 0; i < 1000; ++i) {
        TaskHandle t = rec->StartTask(rec->AfterSeconds("long", 3600));
        t.Stop();
    }
    TaskHandle kept = rec->StartTask(rec->AfterSeconds("short", 1.0f / 60));
    // The thousand stopped waits of an hour do not count; the one kept sets the sleep to a single
    // frame.
    EXPECT_NEAR(world.SecondsUntilTasksDue(), 1.0 / 60, 1e-3);
    backend.RunFrames(2);
    EXPECT_EQ(rec->order, (std::vector<std::string>{"short"}));
    EXPECT_GT(world.SecondsUntilTasksDue(), 60) << "no task waits any more";
}

}  // namespace
