#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"

namespace {

// One white sprite that stays where it is, straight ahead of a camera over a black background.
class ParticleRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        world->Subsystem<RenderSettings>().fogEnabled = false;
        SceneObject& eye = Create("Camera");
        eye.AddComponent<Camera>().clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
        SceneObject& object = Create("Sprite");
        object.SetPosition(kCentre);
        emitter = &object.AddComponent<ParticleEmitter>();
        emitter->Stop();
        emitter->Clear();
        emitter->speed = 0.0f;
        emitter->gravity = 0.0f;
        emitter->lifetime = 100.0f;
        emitter->startSize = emitter->endSize = kSize;
        emitter->startColor = emitter->endColor = {1.0f, 1.0f, 1.0f, 1.0f};
        emitter->additive = false;
        emitter->Emit(1);
    }
    // The sprite's centre and its radius (half its size) on screen, in pixels.
    glm::vec2 Centre() const { return glm::vec2(Camera::Main()->WorldToScreenPoint(kCentre)); }
    float Radius() const {
        const glm::vec3 edge = kCentre + glm::vec3(kSize * 0.5f, 0.0f, 0.0f);
        return glm::distance(glm::vec2(Camera::Main()->WorldToScreenPoint(edge)), Centre());
    }
    static constexpr glm::vec3 kCentre{0.0f, 0.0f, 10.0f};
    static constexpr float kSize = 4.0f;
    ParticleEmitter* emitter = nullptr;
};

TEST_F(ParticleRenderTest, ASpriteIsASoftDiscOfItsSizeAndNothingAroundIt) {
    Render();
    const Frame frame = Capture();
    const glm::vec2 centre = Centre();
    const float radius = Radius();
    ASSERT_GT(radius, 60.0f);
    const auto at = [&](float r, float angle) {
        const glm::vec2 p = centre + r * glm::vec2(std::cos(angle), std::sin(angle));
        return frame.At(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))).x;
    };
    EXPECT_GT(at(0.0f, 0.0f), 0.97f);
    // The same fall-off whichever way from the centre, out to the disc's edge: the shape drawn
    // around the disc must not cut into it anywhere.
    const auto soft = [](float r) { return 1.0f - glm::smoothstep(0.55f, 1.0f, r); };
    for (int step = 0; step < 32; ++step) {
        const float angle = glm::two_pi<float>() * static_cast<float>(step) / 32.0f;
        for (const float r : {0.7f, 0.93f}) {
            EXPECT_NEAR(at(r * radius, angle), soft(r), 0.02f)
                << "direction " << step << " r " << r;
        }
        EXPECT_LT(at(1.06f * radius, angle), 0.01f) << "direction " << step;
    }
}

// In fog a sprite that blends over turns to the fog's colour, one that adds light fades out.
TEST_F(ParticleRenderTest, FogTurnsABlendedSpriteToItsColourAndFadesAnAddedOne) {
    RenderSettings& settings = world->Subsystem<RenderSettings>();
    settings.fogEnabled = true;
    settings.fogColor = {0.2f, 0.1f, 0.0f, 1.0f};  // also the background: fog clears the frame
    settings.fogStart = 0.0f;
    settings.fogEnd = 2.0f * kCentre.z;  // half fogged at the sprite
    const struct {
        bool additive;
        glm::vec3 expected;
    } cases[] = {
        {false, {0.6f, 0.55f, 0.5f}},  // halfway from white to the fog
        {true, {0.7f, 0.6f, 0.5f}},    // the fog plus half the light
    };
    for (const auto& c : cases) {
        emitter->additive = c.additive;
        Render();
        const glm::vec2 p = Centre();
        const glm::vec3 centre =
            Capture().Mean(static_cast<int>(p.x) - 2, static_cast<int>(p.y) - 2, 4, 4);
        EXPECT_LT(ColorDistance(centre, c.expected), 0.03f) << "additive " << c.additive;
    }
}

}  // namespace
