/*
 * Checks how an emitter releases, ages, moves and removes its particles as the world's time
 * advances. Each test takes an emitter from Make, sets its fields, calls Play and then advances
 * time, reading the particles back between steps. Fields are set before Play because the burst is
 * released during that call.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Random.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace {

class ParticleEmitterTest : public WorldFixture {
protected:
    // Seeds the random numbers before the component is added, so that even the burst released on
    // adding it is repeatable. Unless playOnAwake is true that burst is stopped and cleared, and
    // the test starts from no particles.
    ParticleEmitter& Make(bool playOnAwake = false) {
        world->Subsystem<Random>().Seed(3);
        SceneObject& object = Create("Sparks");
        object.SetPosition({0, 1, 0});
        object.SetEulerAngles({-90, 0, 0});  // forward up
        // Added at run time, an emitter starts at once with its defaults, as from a template.
        auto& emitter = object.AddComponent<ParticleEmitter>();
        EXPECT_EQ(emitter.Particles().size(), static_cast<size_t>(emitter.burstCount));
        if (!playOnAwake) {
            emitter.Stop();
            emitter.Clear();
        }
        emitter.lifetimeJitter = 0.0f;
        return emitter;
    }
};

TEST_F(ParticleEmitterTest, ABurstLivesItsLifetimeThenIsGone) {
    ParticleEmitter& emitter = Make();
    emitter.burstCount = 40;
    emitter.duration = 0.3f;
    emitter.lifetime = 0.5f;
    emitter.Play();
    EXPECT_EQ(emitter.Particles().size(), 40u);
    // Past the emitter's duration of 0.3 but short of the lifetime of 0.5: the end of emission
    // must not take living particles with it. The next advance brings the total to 0.6, past both.
    Advance(0.4f);
    EXPECT_EQ(emitter.Particles().size(), 40u);
    Advance(0.2f);
    EXPECT_TRUE(emitter.Particles().empty());
    EXPECT_FALSE(emitter.IsAlive());
}

TEST_F(ParticleEmitterTest, ParticlesLeaveWithinTheSpreadAndGravityBendsThemDown) {
    ParticleEmitter& emitter = Make();
    emitter.spread = 20.0f;
    emitter.speed = 5.0f;
    emitter.speedJitter = 0.0f;
    emitter.gravity = 1.0f;
    emitter.burstCount = 200;
    emitter.lifetime = 5.0f;
    emitter.Play();
    for (const auto& p : emitter.Particles()) {
        const float angle =
            glm::degrees(std::acos(glm::dot(glm::normalize(p.velocity), {0, 1, 0})));
        // The spread is measured from the emitter's forward axis, here straight up, to the edge of
        // the cone. The extra 0.01 degrees allows for rounding in the arc cosine.
        EXPECT_LE(angle, 20.01f);
        EXPECT_NEAR(glm::length(p.velocity), 5.0f, 1e-3f);
    }
    Advance(1.0f);
    // Thrown up at 5 or a little less, after a second under 9.81: falling.
    for (const auto& p : emitter.Particles()) {
        EXPECT_LT(p.velocity.y, 0.0f);
    }
}

TEST_F(ParticleEmitterTest, ContinuousEmissionKeepsItsRateAcrossFrames) {
    ParticleEmitter& emitter = Make();
    emitter.burstCount = 0;
    emitter.rate = 30.0f;
    emitter.duration = 1.0f;
    emitter.lifetime = 10.0f;
    emitter.Play();
    // At 30 a second, a frame of 1/60 is owed half a particle. The fraction has to carry over
    // between frames; rounding down in each would emit none at all.
    Advance(1.0f, 1.0f / 60.0f);
    EXPECT_NEAR(static_cast<int>(emitter.Particles().size()), 30, 1);
    EXPECT_FALSE(emitter.IsEmitting());
}

TEST_F(ParticleEmitterTest, LoopingRepeatsTheBurstAndTheCapHolds) {
    ParticleEmitter& emitter = Make();
    emitter.looping = true;
    emitter.duration = 0.5f;
    emitter.burstCount = 100;
    emitter.lifetime = 10.0f;
    emitter.maxParticles = 250;
    emitter.Play();
    // Bursts fall at 0 and 0.5, giving 200. Those at 1.0 and 1.5 would make 400 by the end of the
    // second advance, but the cap stops the count at 250.
    Advance(0.51f);
    EXPECT_EQ(emitter.Particles().size(), 200u);
    Advance(1.0f);
    EXPECT_EQ(emitter.Particles().size(), 250u);
    EXPECT_TRUE(emitter.IsEmitting());
}

TEST_F(ParticleEmitterTest, SizeAndColourRunFromStartToEnd) {
    ParticleEmitter& emitter = Make(true);
    ASSERT_FALSE(emitter.Particles().empty());
    // A copy, so setting its age leaves the emitter's own particle alone.
    ParticleEmitter::Particle p = emitter.Particles().front();
    p.age = p.lifetime * 0.5f;
    EXPECT_NEAR(emitter.SizeAt(p), (emitter.startSize + emitter.endSize) / 2, 1e-5f);
    EXPECT_NEAR(emitter.ColorAt(p).w, (emitter.startColor.w + emitter.endColor.w) / 2, 1e-5f);
}

TEST_F(ParticleEmitterTest, FrozenTimeFreezesTheParticles) {
    ParticleEmitter& emitter = Make();
    emitter.Play();
    const glm::vec3 before = emitter.Particles().front().position;
    world->Time().timeScale = 0.0f;
    Step(10);
    EXPECT_EQ(emitter.Particles().front().position, before);
}

}  // namespace
