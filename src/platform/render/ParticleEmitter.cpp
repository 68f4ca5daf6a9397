/*
 * Throws, moves and retires particles on the CPU. Play restarts the cycle with a burst, and new
 * particles come only from Emit, which holds the list to maxParticles. On each tick Simulate first
 * ages and moves the live ones and drops the expired, then, while emitting, adds what the rate
 * owes and handles the end of the cycle. Drawing reads the list and asks SizeAt and ColorAt for a
 * particle's look at its present age.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/render/RenderScene.h"
#include "platform/resources/Fields.h"
#include "platform/scene/GameTime.h"
#include "platform/scene/Random.h"
#include "platform/scene/SceneObject.h"

void ParticleEmitter::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, playOnAwake);
    STAGESTRIKE_FIELD(v, looping);
    STAGESTRIKE_FIELD(v, duration);
    STAGESTRIKE_FIELD(v, rate);
    STAGESTRIKE_FIELD(v, burstCount);
    STAGESTRIKE_FIELD(v, lifetime);
    STAGESTRIKE_FIELD(v, lifetimeJitter);
    STAGESTRIKE_FIELD(v, speed);
    STAGESTRIKE_FIELD(v, speedJitter);
    STAGESTRIKE_FIELD(v, spread);
    STAGESTRIKE_FIELD(v, gravity);
    STAGESTRIKE_FIELD(v, drag);
    STAGESTRIKE_FIELD(v, startSize);
    STAGESTRIKE_FIELD(v, endSize);
    STAGESTRIKE_FIELD(v, startColor);
    STAGESTRIKE_FIELD(v, endColor);
    STAGESTRIKE_FIELD(v, additive);
    STAGESTRIKE_FIELD(v, maxParticles);
}

void ParticleEmitter::Operations(OperationList& ops) {
    ops.Add("Play", [this] { Play(); });
    ops.Add("Stop", [this] { Stop(); });
    ops.AddInt("Emit", [this](int count) { Emit(count); });
}

void ParticleEmitter::OnEnabled() {
    GetWorld().Subsystem<RenderScene>().emitters.Add(*this);
    if (playOnAwake) {
        Play();
    }
}

void ParticleEmitter::OnDisabled() {
    if (RenderScene* scene = RenderScene::Of(GetWorld())) {
        scene->emitters.Remove(*this);
    }
}

// Restarts the cycle without clearing particles already in flight; the burst adds to them.
void ParticleEmitter::Play() {
    emitting = true;
    cycleTime = 0.0f;
    emitDebt = 0.0f;
    Emit(burstCount);
}

void ParticleEmitter::Stop() {
    emitting = false;
}

void ParticleEmitter::Clear() {
    particles.clear();
}

// Works whether or not the emitter is emitting. A zero or negative count adds nothing, and what
// does not fit under maxParticles is dropped, not queued.
void ParticleEmitter::Emit(int count) {
    const SceneObject& object = Object();
    const glm::vec3 origin = object.Position();
    const glm::vec3 forward = object.Forward();
    const glm::vec3 right = object.Right();
    const glm::vec3 up = object.Up();
    const float maxAngle = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    Random& random = GetWorld().Subsystem<Random>();
    for (int i = 0; i < count && static_cast<int>(particles.size()) < maxParticles; ++i) {
        // Uniform over the spherical cap: cos(angle) uniform between cos(max) and 1.
        const float cosAngle = 1.0f - random.Value() * (1.0f - std::cos(maxAngle));
        // Rounding can lift the square of cosAngle a hair above 1, and the root of a negative
        // would be NaN.
        const float sinAngle = std::sqrt(std::max(0.0f, 1.0f - cosAngle * cosAngle));
        const float around = random.Value() * glm::two_pi<float>();
        const glm::vec3 direction =
            forward * cosAngle + (right * std::cos(around) + up * std::sin(around)) * sinAngle;
        const float particleSpeed = speed * (1.0f - speedJitter * random.Value());
        // The floor keeps lifetime above zero, since SizeAt and ColorAt divide by it. Lifetime 1
        // with jitter 0.3 gives 0.7 to 1 second.
        const float particleLife =
            std::max(0.01f, lifetime * (1.0f - lifetimeJitter * random.Value()));
        particles.push_back({origin, direction * particleSpeed, 0.0f, particleLife});
    }
}

void ParticleEmitter::FrameTick() {
    Simulate(Time::DeltaTime());
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    const glm::vec3 pull{0.0f, -9.81f * gravity, 0.0f};
    // With drag 2 and a step of 0.016 s, 0.968 of the velocity stays; the floor stops a long step
    // from reversing it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles) {
        p.age += dt;
        p.velocity = p.velocity * keep + pull * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before new ones are thrown, which frees room under maxParticles in the
    // same step.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting) {
        return;
    }
    cycleTime += dt;
    emitDebt += rate * dt;
    // Whole particles are thrown and the fraction is carried: at rate 50 and steps of 0.016 s the
    // debt runs 0.8, then 1.6, which throws one and keeps 0.6.
    const int owed = static_cast<int>(emitDebt);
    emitDebt -= static_cast<float>(owed);
    Emit(owed);
    if (cycleTime >= duration - 1e-4f) {  // frame times summed in floats fall just short
        if (looping) {
            cycleTime = std::fmod(cycleTime, std::max(duration, 0.001f));
            Emit(burstCount);
        } else {
            emitting = false;
        }
    }
}

float ParticleEmitter::SizeAt(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * t;
}

glm::vec4 ParticleEmitter::ColorAt(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startColor + (endColor - startColor) * t;
}
