/*
 * Runs coroutines on components and checks in which frame each wait resumes. StartRoutine runs a
 * routine up to its first wait, later Steps resume it, and the returned RoutineHandle tells
 * whether it is still running. The routines of Owner append text to its steps, mostly with the
 * current frame number, so one list shows both order and timing. The first Step of a test is frame
 * 1, which lets the expected numbers be counted from the Step calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "support/WorldFixture.h"

namespace {

class Owner : public Component {
public:
    STAGESTRIKE_COMPONENT(Owner)
    std::vector<std::string> steps;

    // Calling this only builds the routine; the body starts when it is handed to StartRoutine or
    // awaited. With frames at 0 it would reach "end" without waiting.
    TimedRoutine WaitFrames(int frames) {
        steps.push_back("start");
        for (int i = 0; i < frames; ++i) {
            co_await Wait::NextFrame();
            steps.push_back("frame " + std::to_string(Time::FrameCount()));
        }
        steps.push_back("end");
    }

    TimedRoutine WaitSeconds(float seconds) {
        steps.push_back("start");
        co_await Wait::Seconds(seconds);
        steps.push_back("after " + std::to_string(Time::FrameCount()));
    }

    TimedRoutine WaitFor(RoutineHandle other) {
        steps.push_back("waiting");
        co_await other;
        steps.push_back("resumed " + std::to_string(Time::FrameCount()));
    }

    // Waits in two ways: for a handle of a routine started on another owner, and directly for a
    // routine that runs as part of this one. With other ending in frame 2, the inner wait takes
    // frame 3 and "outer end" follows in that same frame.
    TimedRoutine Nested(Owner& other) {
        steps.push_back("outer start");
        co_await other.StartRoutine(other.WaitFrames(2));
        steps.push_back("outer after other " + std::to_string(Time::FrameCount()));
        co_await WaitFrames(1);
        steps.push_back("outer end " + std::to_string(Time::FrameCount()));
    }

    // The coroutine keeps only a reference to flag, so the caller's variable must live until the
    // wait is over.
    TimedRoutine WaitUntil(const bool& flag) {
        auto raised = [&flag] { return flag; };
        co_await Wait::Until(raised);
        steps.push_back("condition " + std::to_string(Time::FrameCount()));
    }

    TimedRoutine Instant() {
        steps.push_back("instant");
        // Without a co_return or co_await this would not be a coroutine but a plain function that
        // returns no value.
        co_return;
    }
};

class TimedRoutineTest : public WorldFixture {
protected:
    Owner& MakeOwner(const std::string& name = "owner") {
        return Create(name).AddComponent<Owner>();
    }
};

TEST_F(TimedRoutineTest, StepsUpToTheFirstWaitRunInsideTheStartingCall) {
    Owner& owner = MakeOwner();
    RoutineHandle handle = owner.StartRoutine(owner.WaitFrames(2));
    EXPECT_EQ(owner.steps, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(handle.IsRunning());
    Step(2);
    EXPECT_EQ(owner.steps, (std::vector<std::string>{"start", "frame 1", "frame 2", "end"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(TimedRoutineTest, ARoutineWithoutWaitsEndsInsideTheStartingCall) {
    Owner& owner = MakeOwner();
    RoutineHandle handle = owner.StartRoutine(owner.Instant());
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(owner.steps, (std::vector<std::string>{"instant"}));
}

struct SecondsCase {
    float seconds;
    int resumeFrame;  // at 0.1 s per frame
};

class RoutineSeconds : public TimedRoutineTest,
                       public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(RoutineSeconds, ResumesAtTheFirstFrameWhoseGameTimeReachesTheWait) {
    Owner& owner = MakeOwner();
    owner.StartRoutine(owner.WaitSeconds(GetParam().seconds));
    // Six frames go past the latest expected resume, frame 5. A wait of 0.25 s sees 0.1, 0.2 and
    // then 0.3 s, so it ends in frame 3, and a negative wait acts like zero.
    Step(6, 0.1f);
    EXPECT_EQ(owner.steps.back(), "after " + std::to_string(GetParam().resumeFrame));
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineSeconds,
                         ::testing::Values(SecondsCase{0.0f, 1},  // zero: the next frame
                                           SecondsCase{-1.0f, 1}, SecondsCase{0.25f, 3},
                                           SecondsCase{0.3f, 3}, SecondsCase{0.5f, 5}));

TEST_F(TimedRoutineTest, TimeScaleZeroFreezesTimedWaitsButNotFrameWaits) {
    Owner& timed = MakeOwner("timed");
    Owner& framed = MakeOwner("framed");
    timed.StartRoutine(timed.WaitSeconds(0.05f));
    framed.StartRoutine(framed.WaitFrames(1));
    world->Time().timeScale = 0.0f;
    Step(100);
    EXPECT_EQ(timed.steps, (std::vector<std::string>{"start"}));
    EXPECT_EQ(framed.steps.back(), "end");
    world->Time().timeScale = 1.0f;
    Step(4);
    // The 100 frozen frames still count as frames but add no game time. The 0.05 s are reached on
    // the third frame after them, 100 + 3, which needs a default step of at least a third of 0.05
    // s and less than half of it.
    EXPECT_EQ(timed.steps.back(), "after 103");
}

TEST_F(TimedRoutineTest, WaitingForAnotherRoutineResumesInTheFrameItEnds) {
    Owner& worker = MakeOwner("worker");
    Owner& waiter = MakeOwner("waiter");
    // Started first, checked first: the waiter must still resume in the frame the worker ends.
    RoutineHandle work = worker.StartRoutine(worker.WaitFrames(3));
    waiter.StartRoutine(waiter.WaitFor(work));
    Step(3);
    EXPECT_EQ(waiter.steps, (std::vector<std::string>{"waiting", "resumed 3"}));
}

TEST_F(TimedRoutineTest, NestedRoutinesOnAnotherOwnerAndOnTheSameOwner) {
    Owner& outer = MakeOwner("outer");
    Owner& other = MakeOwner("other");
    outer.StartRoutine(outer.Nested(other));
    // One frame more than the routines need, so that any extra resume would show up in the steps.
    Step(4);
    EXPECT_EQ(outer.steps, (std::vector<std::string>{"outer start", "outer after other 2", "start",
                                                     "frame 3", "end", "outer end 3"}));
}

TEST_F(TimedRoutineTest, ConditionIsCheckedFromTheNextFrame) {
    Owner& owner = MakeOwner();
    bool flag = true;
    owner.StartRoutine(owner.WaitUntil(flag));
    // The flag is already true, yet the wait does not test it inside the starting call; the first
    // test comes in frame 1.
    EXPECT_TRUE(owner.steps.empty());
    Step();
    EXPECT_EQ(owner.steps, (std::vector<std::string>{"condition 1"}));
}

TEST_F(TimedRoutineTest, EndsWhenItsOwnerIsDestroyedOrDeactivated) {
    Owner& destroyed = MakeOwner("destroyed");
    Owner& deactivated = MakeOwner("deactivated");
    RoutineHandle a = destroyed.StartRoutine(destroyed.WaitFrames(5));
    RoutineHandle b = deactivated.StartRoutine(deactivated.WaitFrames(5));
    Step();
    world->Destroy(&destroyed.Object());
    deactivated.Object().SetActive(false);
    // Both routines end inside the calls above, even though the destroyed object itself is removed
    // only when the frame ends.
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    deactivated.Object().SetActive(true);
    Step(5);
    EXPECT_EQ(deactivated.steps, (std::vector<std::string>{"start", "frame 1"}))
        << "a deactivated owner's routine does not come back with it";
}

TEST_F(TimedRoutineTest, StopThroughTheHandleAndWaitersGoOn) {
    Owner& worker = MakeOwner("worker");
    Owner& waiter = MakeOwner("waiter");
    RoutineHandle work = worker.StartRoutine(worker.WaitFrames(10));
    waiter.StartRoutine(waiter.WaitFor(work));
    Step();
    work.Stop();
    EXPECT_FALSE(work.IsRunning());
    // No Step lies between Stop and this check, so the waiter was resumed inside Stop itself,
    // still in frame 1.
    EXPECT_EQ(waiter.steps, (std::vector<std::string>{"waiting", "resumed 1"}));
    Step(3);
    EXPECT_EQ(worker.steps, (std::vector<std::string>{"start", "frame 1"}));
}

TEST_F(TimedRoutineTest, StartingOnAnInactiveObjectDoesNothing) {
    Owner& owner = MakeOwner();
    owner.Object().SetActive(false);
    // Must exist before the routine is started, because it collects the error which that call
    // logs.
    Log::Capture log;
    RoutineHandle handle = owner.StartRoutine(owner.WaitFrames(1));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(owner.steps.empty());
    EXPECT_TRUE(log.ContainsError("inactive"));
}

class SelfStopper : public Component {
public:
    STAGESTRIKE_COMPONENT(SelfStopper)
    int after = 0;
    TimedRoutine Run() {
        co_await Wait::NextFrame();
        Object().SetActive(false);  // ends this very routine; it must not resume again
        // Still runs, because a coroutine can be given up only where it suspends; the body goes on
        // to the next co_await.
        ++after;
        co_await Wait::NextFrame();
        ++after;
    }
};

TEST_F(TimedRoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    SelfStopper& stopper = Create("s").AddComponent<SelfStopper>();
    RoutineHandle handle = stopper.StartRoutine(stopper.Run());
    // Frame 1 resumes the routine once. The frames after it give a wrongly kept routine the chance
    // to raise after to 2.
    Step(3);
    EXPECT_EQ(stopper.after, 1);
    EXPECT_FALSE(handle.IsRunning());
}

}  // namespace
