/*
 * Drives a World one frame at a time and checks which component hooks run, in what order and in
 * which frame. Small components write their hooks into one journal shared by the tests, and a test
 * compares it with an exact sequence or searches it for entries. Changes to objects and components
 * go through the World, then Step runs a frame, or FlushRemovals carries out waiting removals
 * without one. ObjectRef tells whether an object still exists after that, when plain references to
 * it can no longer be read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/World.h"
#include "support/WorldFixture.h"

namespace {

// Entry order is what the tests compare, so hooks must only append. Tests clear it partway to drop
// the entries of their own preparation.
std::vector<std::string> journal;

// Writes every hook it receives into the journal, tagged with its name.
class Recorder : public Component {
public:
    STAGESTRIKE_COMPONENT(Recorder)
    explicit Recorder(std::string tag = "r") : tag(std::move(tag)) {}

    void OnCreated() override { journal.push_back(tag + ".created"); }
    void OnEnabled() override { journal.push_back(tag + ".enabled"); }
    void OnFirstRun() override { journal.push_back(tag + ".first"); }
    void FrameTick() override { journal.push_back(tag + ".tick"); }
    void LateFrameTick() override { journal.push_back(tag + ".late"); }
    void OnDisabled() override { journal.push_back(tag + ".disabled"); }
    void OnDestroyed() override { journal.push_back(tag + ".destroyed"); }

    std::string tag;
};

// Creates another object with a recorder during its own first run.
class Spawner : public Component {
public:
    STAGESTRIKE_COMPONENT(Spawner)
    void OnFirstRun() override {
        journal.push_back("spawner.first");
        // AddComponent runs the child's created and enabled hooks before it returns, so their
        // entries land between the two that this method writes.
        GetWorld().CreateObject("spawned").AddComponent<Recorder>("child");
        journal.push_back("spawner.first.returned");
    }
};

// Ticks only late; its FrameTick is the base one that does nothing.
class LateOnly : public Component {
public:
    STAGESTRIKE_COMPONENT(LateOnly)
    void LateFrameTick() override { journal.push_back("lateonly.late"); }
};

// On its first tick, does something to another object that should stop that object's ticks.
class Stopper : public Component {
public:
    STAGESTRIKE_COMPONENT(Stopper)
    void FrameTick() override {
        // The target stays null until the test sets it, which lets a first frame pass without
        // acting. The null check also keeps the still empty act from being called, and done limits
        // it to one call.
        if (target != nullptr && !done) {
            act(*target);
            done = true;
        }
    }
    std::function<void(SceneObject&)> act;
    SceneObject* target = nullptr;
    bool done = false;
};

class LifecycleTest : public WorldFixture {
protected:
    // The journal outlives each test, so entries left by an earlier one would break the exact
    // comparisons.
    void SetUp() override { journal.clear(); }
};

TEST_F(LifecycleTest, CreatedRunsInsideTheCreatingCallFirstRunBeforeTheFirstTick) {
    SceneObject& object = Create("a");
    object.AddComponent<Recorder>("a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.created", "a.enabled"}));
    Step();
    // One Step adds the first run, the tick and the late tick, in that order, and repeats neither
    // created nor enabled.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.created", "a.enabled", "a.first", "a.tick", "a.late"}));
}

TEST_F(LifecycleTest, LateTicksRunAfterEveryTick) {
    Create("a").AddComponent<Recorder>("a");
    Create("b").AddComponent<Recorder>("b");
    journal.clear();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.first", "b.first", "a.tick", "b.tick", "a.late",
                                                 "b.late"}));
}

TEST_F(LifecycleTest, TicksKeepCreationOrderAcrossFramesWhateverEachOneOverrides) {
    Create("a").AddComponent<Recorder>("a");
    Create("late").AddComponent<LateOnly>();
    Recorder& b = Create("b").AddComponent<Recorder>("b");
    Step();
    // Disabling b for a whole frame checks that enabling it again neither repeats its first run
    // nor changes the order. The clear below comes after SetEnabled(true), so b.enabled is not
    // part of the expected frames.
    b.SetEnabled(false);
    Step();
    b.SetEnabled(true);
    journal.clear();
    Step();
    Step();
    const std::vector<std::string> frame{"a.tick", "b.tick", "a.late", "lateonly.late", "b.late"};
    // Expecting the same frame twice catches an order that changes from one frame to the next.
    std::vector<std::string> twoFrames = frame;
    twoFrames.insert(twoFrames.end(), frame.begin(), frame.end());
    EXPECT_EQ(journal, twoFrames);
}

TEST_F(LifecycleTest, ComponentsCreatedByAFirstRunGetTheirFirstRunBeforeAnyTick) {
    Create("spawner").AddComponent<Spawner>();
    Step();
    // The child joins the frame that created it: its first run comes after the spawner's has
    // returned, and it still gets its tick and late tick in this same Step.
    EXPECT_EQ(journal, (std::vector<std::string>{"spawner.first", "child.created", "child.enabled",
                                                 "spawner.first.returned", "child.first",
                                                 "child.tick", "child.late"}));
}

TEST_F(LifecycleTest, RemovalTakesEffectAtTheEndOfTheFrame) {
    SceneObject& object = Create("a");
    Recorder& recorder = object.AddComponent<Recorder>("a");
    // After the Step that removes the object, the plain references object and recorder dangle, so
    // only these refs may be read from then on.
    ObjectRef<SceneObject> objectRef = &object;
    ObjectRef<Recorder> recorderRef = &recorder;
    Step();
    journal.clear();

    world->Destroy(&object);
    EXPECT_TRUE(objectRef);  // still there until the frame ends
    EXPECT_TRUE(object.IsBeingDestroyed());
    Step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(recorderRef);
    // A doomed object no longer ticks; its hooks run once.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.disabled", "a.destroyed"}));
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildren) {
    SceneObject& parent = Create("parent");
    SceneObject& child = Create("child", &parent);
    child.AddComponent<Recorder>("child");
    ObjectRef<SceneObject> childRef = &child;
    world->Destroy(&parent);
    // Carries out the waiting removal at once, without running a frame. The count of zero then
    // shows that the child was not left behind as a root.
    world->FlushRemovals();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world->ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
    SceneObject& object = Create("a");
    ObjectRef<SceneObject> ref = &object;
    // The delay counts scaled time: 0.4 s pass, then 60 frozen frames add nothing, then 0.2 s more
    // make 0.6 s, which is past 0.5 s.
    world->Destroy(&object, 0.5f);
    Advance(0.4f);
    EXPECT_TRUE(ref);
    world->Time().timeScale = 0.0f;
    Step(60);
    EXPECT_TRUE(ref) << "a frozen game must not run out the delay";
    world->Time().timeScale = 1.0f;
    Advance(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InactiveObjectsDeferCreationUntilActivated) {
    SceneObject& object = Create("a");
    // Deactivating before the component is added is what holds its created hook back, and even a
    // full frame does not run it.
    object.SetActive(false);
    Recorder& recorder = object.AddComponent<Recorder>("a");
    Step();
    EXPECT_TRUE(journal.empty());
    // Activation runs the held back hooks inside this call, before any Step, while the first run
    // still waits for the next frame.
    object.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.created", "a.enabled"}));
    Step();
    EXPECT_TRUE(recorder.HasFirstRun());
}

TEST_F(LifecycleTest, DisabledComponentsDoNotTickAndWaitForTheirFirstRun) {
    Recorder& recorder = Create("a").AddComponent<Recorder>("a");
    // Disabled before any frame, the component keeps its first run pending. It comes after
    // enabling, just ahead of the first tick, and created is not repeated.
    recorder.SetEnabled(false);
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.created", "a.enabled", "a.disabled"}));
    journal.clear();
    recorder.SetEnabled(true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.enabled", "a.first", "a.tick", "a.late"}));
}

TEST_F(LifecycleTest, AComponentStoppedByAnEarlierTickDoesNotTickInThatFrame) {
    struct Case {
        const char* name;
        std::function<void(World&, SceneObject&)> act;
    };
    const Case cases[] = {
        {"component destroyed",
         [](World& w, SceneObject& o) { w.Destroy(o.GetComponent<Recorder>()); }},
        {"object destroyed", [](World& w, SceneObject& o) { w.Destroy(&o); }},
        {"component disabled",
         [](World&, SceneObject& o) { o.GetComponent<Recorder>()->SetEnabled(false); }},
        {"object deactivated", [](World&, SceneObject& o) { o.SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left behind, such as a target that was only disabled or
        // deactivated, so that each case starts with an empty world.
        world->DestroyNonSurvivingRoots();
        world->FlushRemovals();
        // Must be created before the target: ticks follow creation order, so the stopper acts
        // before the target's tick is due in the same frame.
        Stopper& stopper = Create("stopper").AddComponent<Stopper>();
        SceneObject& target = Create("target");
        target.AddComponent<Recorder>("t");
        Step();  // both have their first run and tick once
        journal.clear();
        stopper.target = &target;
        World& w = *world;
        // Binds the world to the two-argument act. The case is captured by reference, which holds
        // because the array outlives the loop.
        stopper.act = [&w, &c](SceneObject& o) { c.act(w, o); };
        Step();
        // Two of the cases have removed the target by now, so the checks read the journal and not
        // the target.
        EXPECT_TRUE(std::find(journal.begin(), journal.end(), "t.tick") == journal.end());
        EXPECT_TRUE(std::find(journal.begin(), journal.end(), "t.late") == journal.end());
        // Shows that the act really reached the recorder, so the missing ticks come from it.
        EXPECT_TRUE(std::find(journal.begin(), journal.end(), "t.disabled") != journal.end());
    }
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtree) {
    SceneObject& parent = Create("parent");
    Create("child", &parent).AddComponent<Recorder>("child");
    journal.clear();
    parent.SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.disabled"}));
    EXPECT_FALSE(parent.Find("child")->ActiveInHierarchy());
    // The child's own flag is untouched; only its effective state follows the parent.
    EXPECT_TRUE(parent.Find("child")->ActiveSelf());
}

TEST_F(LifecycleTest, ObjectRefReadsEmptyAfterDestroyEvenWhenTheSlotIsReused) {
    SceneObject* first = &Create("first");
    ObjectRef<SceneObject> ref = first;
    world->Destroy(first);
    world->FlushRemovals();
    SceneObject& second = Create("second");  // likely takes the freed slot
    // Must hold whether or not the slot was reused. A ref that compared nothing but the address
    // would read second here if it was.
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    ObjectRef<SceneObject> secondRef = &second;
    EXPECT_EQ(secondRef.Get(), &second);
}

TEST_F(LifecycleTest, FindsComponentsByTypeAcrossTheWorld) {
    SceneObject& a = Create("a");
    a.AddComponent<Recorder>("a");
    SceneObject& b = Create("b", &a);
    b.AddComponent<Recorder>("b");
    SceneObject& c = Create("c");
    c.AddComponent<Recorder>("c");
    c.SetActive(false);
    // By default the search leaves out inactive objects, so c is missing and 2 are found; passing
    // true adds it for 3.
    EXPECT_EQ(world->FindComponents<Recorder>().size(), 2u);
    EXPECT_EQ(world->FindComponents<Recorder>(true).size(), 3u);
    EXPECT_EQ(a.GetComponentsInChildren<Recorder>().size(), 2u);
    // The search starts at the object itself, or the tag would be "a". In the same way, the count
    // of 2 above includes a's own recorder.
    EXPECT_EQ(b.GetComponentInParent<Recorder>()->tag, "b");
    EXPECT_EQ(a.Find("b")->GetComponent<Recorder>()->tag, "b");
}

TEST_F(LifecycleTest, SceneChangeKeepsOnlySurvivingRoots) {
    SceneObject& manager = Create("manager");
    world->MarkSurvivesSceneChange(manager);
    ObjectRef<SceneObject> managerRef = &manager;
    ObjectRef<SceneObject> levelRef = &Create("level");
    world->DestroyNonSurvivingRoots();
    // The call above only schedules the removal, so a frame has to end before levelRef reads
    // empty.
    Step();
    EXPECT_TRUE(managerRef);
    EXPECT_FALSE(levelRef);
}

}  // namespace
