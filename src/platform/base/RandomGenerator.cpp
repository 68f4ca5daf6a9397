/*
 * Draws numbers from a generator owned by each object, so separate instances do not disturb each
 * other's sequences.
 */
#include "platform/base/RandomGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void RandomGenerator::Seed(uint32_t seed) {
    generator.seed(seed);
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> distribution(min, max - 1);
    return distribution(generator);
}

float RandomGenerator::Range(float min, float max) {
    if (max <= min) {
        return min;
    }
    std::uniform_real_distribution<float> distribution(min, std::nextafter(max, max + 1.0f));
    return std::min(distribution(generator), max);
}

float RandomGenerator::Value() {
    return Range(0.0f, 1.0f);
}

// Takes two draws, angle first; changing their number or order would change the results of a
// repeated run.
glm::vec2 RandomGenerator::InsideUnitCircle() {
    const float angle = Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}
