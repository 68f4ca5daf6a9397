#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/Component.h"

// Camera-facing sprites thrown from the object's position along its forward: a burst when it
// starts, continuous emission at a rate, or both. Particles live in world space, so they stay
// where they were thrown when the emitter moves. Simulated in game time.
class ParticleEmitter : public Component {
public:
    STAGESTRIKE_COMPONENT(ParticleEmitter)

    bool playOnAwake = true;
    bool looping = false;
    float duration = 1.0f;        // seconds of emission per cycle
    float rate = 0.0f;            // particles per second while emitting
    int32_t burstCount = 20;      // particles at the start of each cycle
    float lifetime = 1.0f;        // seconds
    float lifetimeJitter = 0.3f;  // fraction of the lifetime taken off at random
    float speed = 5.0f;           // world units per second
    float speedJitter = 0.5f;     // fraction of the speed taken off at random
    float spread = 45.0f;         // half-angle of the cone around forward, degrees; 180 all round
    float gravity = 1.0f;         // multiples of 9.81 world units per second squared, downwards
    float drag = 0.0f;            // fraction of velocity lost per second
    float startSize = 0.3f;       // world units
    float endSize = 0.05f;
    glm::vec4 startColor{1.0f, 0.8f, 0.3f, 1.0f};
    glm::vec4 endColor{1.0f, 0.2f, 0.0f, 0.0f};
    bool additive = true;  // adds light (fire, sparks); otherwise blends over (smoke, dust)
    int32_t maxParticles = 500;

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
    };

    void Fields(FieldVisitor& visitor) override;
    void Operations(OperationList& ops) override;
    void FrameTick() override;

    void Play();
    void Stop();  // stops emitting; live particles run out
    void Clear();
    void Emit(int count);
    bool IsEmitting() const { return emitting; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return emitting || !particles.empty(); }
    const std::vector<Particle>& Particles() const { return particles; }

    // Interpolated over a particle's life.
    float SizeAt(const Particle& particle) const;
    glm::vec4 ColorAt(const Particle& particle) const;

    // Advances the simulation by dt seconds; FrameTick calls it with the frame's game time.
    void Simulate(float dt);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::vector<Particle> particles;
    bool emitting = false;
    float cycleTime = 0.0f;
    float emitDebt = 0.0f;  // fractional particles owed to the rate
};
