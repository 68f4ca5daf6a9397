/*
 * Starts effects through VFXManager and checks where and when they appear and how they go away
 * again. A test fills vFXLists with rows, calls SetVFX and then steps the world, because the
 * effect is not yet there when the call returns. An effect whose row does not destroy it lands in
 * cacheVFX, which the SetClearVFX routine empties; one that removes itself stays out of that
 * cache.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "core/ManagerFixture.h"
#include "platform/base/Log.h"
#include "services/VFXManager.h"

namespace {

using ID = VFXManager::VFXID;

class VFXManagerTest : public ManagerFixture {
protected:
    VFXManagerTest() {
        assets.Write("VFX/Spark", ".json", R"({"name": "Spark"})");
        assets.Write("VFX/Smoke", ".json", R"({"name": "Smoke"})");
    }

    VFXManager::VFXList Row(ID id, const char* name, bool autoDestroy, float seconds = 0.0f) {
        VFXManager::VFXList row;
        row.VFXId = id;
        row.ResourcesName = name;
        row.AutoDestroyActive = autoDestroy;
        row.AutoDestroyTime = seconds;
        return row;
    }
    // Looks at the world's roots only, so an effect placed under a parent is not counted. Objects
    // already marked for destruction can still be listed and are left out.
    int Live(const char* name) const {
        int count = 0;
        for (SceneObject* root : world->Roots()) {
            count += root->Name() == name && !root->IsBeingDestroyed() ? 1 : 0;
        }
        return count;
    }

    AssetFolder assets;
    VFXManager& vfx = Add<VFXManager>("VFXManager");
};

// Compares each component within 0.001, so rounding in angles and positions does not fail a test.
bool Near(glm::vec3 a, glm::vec3 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-3f));
}

}  // namespace

TEST_F(VFXManagerTest, NoneStartsNothing) {
    // A row for None exists, so it is the identifier that stops the call and not a failed lookup.
    vfx.vFXLists = {Row(ID::None, "Spark", false)};
    vfx.SetVFX(ID::None, {}, {}, nullptr);
    EXPECT_EQ(world->Routines().RunningCount(), 0u);
    Step(3);
    EXPECT_EQ(Live("Spark"), 0);
}

TEST_F(VFXManagerTest, TheEffectAppearsOnceLoadedAtTheOffsetPlaceUnderItsParent) {
    VFXManager::VFXList row = Row(ID::FireDeath, "Spark", false);
    row.OffSetPos = {0.0f, 1.0f, 0.0f};
    row.OffSetRot = {0.0f, 90.0f, 0.0f};
    vfx.vFXLists = {row};
    SceneObject& holder = Create("Holder");
    holder.SetPosition({10.0f, 0.0f, 0.0f});
    holder.SetEulerAngles({0.0f, 45.0f, 0.0f});
    vfx.SetVFX(ID::FireDeath, {1.0f, 2.0f, 3.0f}, {0.0f, 10.0f, 0.0f}, &holder);
    EXPECT_EQ(holder.Children().size(), 0u);  // still loading
    Step(2);
    ASSERT_EQ(holder.Children().size(), 1u);
    SceneObject* effect = holder.Children()[0];
    EXPECT_EQ(effect->Name(), "Spark");
    // The values are local to the holder: height 2 + 1 = 3 and turn 10 + 90 = 100 degrees. The
    // holder's own position and 45 degrees do not enter into them.
    EXPECT_TRUE(Near(effect->Position(), {1.0f, 3.0f, 3.0f}));
    EXPECT_TRUE(Near(effect->EulerAngles(), {0.0f, 100.0f, 0.0f}));
    ASSERT_EQ(vfx.cacheVFX.size(), 1u);
    EXPECT_EQ(vfx.cacheVFX[0].Get(), effect);
}

TEST_F(VFXManagerTest, OfTwoRowsWithTheSameIdentifierTheLaterOneIsUsed) {
    vfx.vFXLists = {Row(ID::FireDeath, "Spark", false), Row(ID::FireDeath, "Smoke", false)};
    vfx.SetVFX(ID::FireDeath, {}, {}, nullptr);
    Step(2);
    EXPECT_EQ(Live("Spark"), 0);
    EXPECT_EQ(Live("Smoke"), 1);
}

TEST_F(VFXManagerTest, AnUnknownIdentifierOrAMissingTemplateShowsNothing) {
    vfx.vFXLists = {Row(ID::FireDeath, "NoSuchEffect", false)};
    Log::Capture log;
    // This identifier has no row at all; the next one has a row, but its template cannot be
    // loaded. The steps afterwards let that load fail and its routine end.
    vfx.SetVFX(ID::ConfettiDirectionalRainbow, {}, {}, nullptr);
    vfx.SetVFX(ID::FireDeath, {}, {}, nullptr);
    Step(3);
    EXPECT_TRUE(vfx.cacheVFX.empty());
    EXPECT_EQ(world->Routines().RunningCount(), 0u);
    EXPECT_TRUE(log.ContainsError("VFX/NoSuchEffect"));
}

TEST_F(VFXManagerTest, AnEffectThatRemovesItselfLivesItsTimeThroughAClear) {
    vfx.vFXLists = {Row(ID::FireDeath, "Spark", true, 1.0f)};
    vfx.SetVFX(ID::FireDeath, {}, {}, nullptr);
    Step(2);
    EXPECT_TRUE(vfx.cacheVFX.empty());
    // The clear works from the cache, which does not hold this effect, so the effect must last its
    // full second: still there after 0.5 s, gone after 1.05 s.
    vfx.StartRoutine(vfx.SetClearVFX());
    Advance(0.5f);
    EXPECT_EQ(Live("Spark"), 1);
    Advance(0.55f);
    EXPECT_EQ(Live("Spark"), 0);
}

TEST_F(VFXManagerTest, AClearRemovesTheCachedEffectsAndSkipsDeadOnes) {
    vfx.vFXLists = {Row(ID::FireDeath, "Spark", false),
                    Row(ID::ConfettiDirectionalRainbow, "Smoke", false)};
    vfx.SetVFX(ID::FireDeath, {}, {}, nullptr);
    vfx.SetVFX(ID::ConfettiDirectionalRainbow, {}, {}, nullptr);
    Step(2);
    ASSERT_EQ(vfx.cacheVFX.size(), 2u);
    world->Destroy(vfx.cacheVFX[0].Get());  // gone with its level already
    Step();
    // The first cache entry now refers to a destroyed object. The routine has to pass over it and
    // still reach the second one.
    RoutineHandle clear = vfx.StartRoutine(vfx.SetClearVFX());
    Advance(0.2f);
    EXPECT_FALSE(clear.IsRunning());
    EXPECT_EQ(Live("Spark"), 0);
    EXPECT_EQ(Live("Smoke"), 0);
    EXPECT_TRUE(vfx.cacheVFX.empty());
}

TEST_F(VFXManagerTest, AnEffectArrivingDuringAClearIsKeptForTheNext) {
    vfx.vFXLists = {Row(ID::FireDeath, "Spark", false)};
    vfx.StartRoutine(vfx.SetClearVFX());
    vfx.SetVFX(ID::FireDeath, {}, {}, nullptr);
    // The clear began with an empty cache and the effect loads while it runs. Dropping the new
    // entry without destroying its object would leave an effect that no later clear could find.
    Advance(0.2f);
    EXPECT_EQ(Live("Spark"), 1);
    ASSERT_EQ(vfx.cacheVFX.size(), 1u);
    vfx.StartRoutine(vfx.SetClearVFX());
    Advance(0.2f);
    EXPECT_EQ(Live("Spark"), 0);
    EXPECT_TRUE(vfx.cacheVFX.empty());
}
