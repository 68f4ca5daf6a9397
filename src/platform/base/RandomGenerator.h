#pragma once

#include <cstdint>
#include <random>

#include <glm/vec2.hpp>

// A seeded source of random numbers: the same seed gives the same draws, so that runs can be
// repeated (--seed).
class RandomGenerator {
public:
    // The seed of a run that was given none.
    static constexpr uint32_t kDefaultSeed = 20261222u;

    void Seed(uint32_t seed);
    // An integer in [min, max); min when the range is empty.
    int Range(int min, int max);
    // A float in [min, max].
    float Range(float min, float max);
    // A float in [0, 1].
    float Value();
    // A point inside the unit disc, uniformly.
    glm::vec2 InsideUnitCircle();

private:
    std::mt19937 generator{kDefaultSeed};
};
