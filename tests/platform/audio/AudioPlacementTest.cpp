/*
 * Checks how a sound's place relative to the listener becomes a pan from -1 (left) to 1 (right)
 * and a distance from 0 to 1.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioDevice.h"

namespace {

struct PlacementCase {
    const char* what;
    float listenerYaw;  // degrees, positive turns right seen from above
    glm::vec3 sound;
    float pan;
    float distance;
};

}  // namespace

TEST(AudioPlacementTest, ASoundIsPannedByItsSideOfTheListenerAndFadesWithDistance) {
    // With a range of 40, the sound at (3, 0, 3) is 4.243 away: pan 3 / 4.243 = 0.7071, distance
    // 4.243 / 40 = 0.1061. At 400 the ratio would be 10 and is held at 1.
    const PlacementCase cases[] = {
        {"ahead", 0.0f, {0.0f, 0.0f, 10.0f}, 0.0f, 0.25f},
        {"to the right", 0.0f, {10.0f, 0.0f, 0.0f}, 1.0f, 0.25f},
        {"to the left", 0.0f, {-20.0f, 0.0f, 0.0f}, -1.0f, 0.5f},
        {"half right, ahead", 0.0f, {3.0f, 0.0f, 3.0f}, 0.7071f, 0.1061f},
        {"beyond hearing", 0.0f, {0.0f, 0.0f, 400.0f}, 0.0f, 1.0f},
        {"at the ear", 0.0f, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        // Turned right, what was ahead is now on the left.
        {"turned right", 90.0f, {0.0f, 0.0f, 10.0f}, -1.0f, 0.25f},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        AudioDevice::SetListener(glm::vec3(0.0f),
                                 glm::angleAxis(glm::radians(c.listenerYaw), glm::vec3(0, 1, 0)));
        const AudioDevice::Placement placement = AudioDevice::PlacementAt(c.sound, 40.0f);
        EXPECT_NEAR(placement.pan, c.pan, 1e-3f);
        EXPECT_NEAR(placement.distance, c.distance, 1e-3f);
    }
    // The listener outlives the test, so it goes back to the origin without the last case's turn.
    AudioDevice::SetListener(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}
