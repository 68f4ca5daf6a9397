/*
 * Free functions that all draw from one shared generator, so each draw shifts the results of those
 * after it.
 */
#include "platform/base/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace Random {

namespace {
// Built on first use, so it is ready even for calls made during static initialisation.
std::mt19937& Generator() {
    static std::mt19937 generator(kDefaultSeed);
    return generator;
}
}  // namespace

void Seed(uint32_t seed) {
    Generator().seed(seed);
}

int Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    std::uniform_int_distribution<int> distribution(min, max - 1);
    return distribution(Generator());
}

float Range(float min, float max) {
    if (max <= min) {
        return min;
    }
    // The distribution excludes its upper bound; moving that up one float step lets max itself be
    // drawn.
    std::uniform_real_distribution<float> distribution(min, std::nextafter(max, max + 1.0f));
    return std::min(distribution(Generator()), max);
}

float Value() {
    return Range(0.0f, 1.0f);
}

glm::vec2 InsideUnitCircle() {
    const float angle = Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    // The square root evens out the area: a draw of 0.25 gives radius 0.5, whose disc is a quarter
    // of the whole.
    const float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace Random
