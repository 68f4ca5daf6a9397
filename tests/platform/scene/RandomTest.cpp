#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "platform/scene/Random.h"
#include "platform/scene/World.h"

namespace {

std::vector<int> Draws(Random& random, int count) {
    std::vector<int> drawn;
    for (int i = 0; i < count; ++i) {
        drawn.push_back(random.Range(0, 1000000));
    }
    return drawn;
}

// A game's draws are repeatable from its seed alone: what another game of the process drew before
// or draws meanwhile does not shift them.
TEST(RandomTest, EachWorldDrawsItsOwnSequence) {
    RandomGenerator reference;
    reference.Seed(RandomGenerator::kDefaultSeed);
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i) {
        expected.push_back(reference.Range(0, 1000000));
    }

    World first;
    Draws(first.Subsystem<Random>(), 50);
    World second;  // unseeded: starts from the default seed, not where the first one stands
    Random& secondRandom = second.Subsystem<Random>();
    std::vector<int> interleaved;
    for (int i = 0; i < 8; ++i) {
        interleaved.push_back(secondRandom.Range(0, 1000000));
        first.Subsystem<Random>().Range(0, 1000000);
    }
    EXPECT_EQ(interleaved, expected);

    first.Subsystem<Random>().Seed(42);
    second.Subsystem<Random>().Seed(42);
    EXPECT_EQ(Draws(first.Subsystem<Random>(), 8), Draws(second.Subsystem<Random>(), 8));
}

TEST(RandomTest, RangesStayInsideTheirBounds) {
    RandomGenerator random;
    random.Seed(3);
    struct Case {
        int min;
        int max;
    };
    for (const Case c : {Case{0, 1}, Case{-3, 2}, Case{5, 5}, Case{7, 2}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        for (int i = 0; i < 200; ++i) {
            const int value = random.Range(c.min, c.max);
            if (c.max <= c.min) {
                EXPECT_EQ(value, c.min);  // an empty range gives its start
            } else {
                EXPECT_GE(value, c.min);
                EXPECT_LT(value, c.max);
            }
        }
    }
    for (int i = 0; i < 200; ++i) {
        const float value = random.Range(0.25f, 0.5f);
        EXPECT_GE(value, 0.25f);
        EXPECT_LE(value, 0.5f);
        EXPECT_LE(glm::length(random.InsideUnitCircle()), 1.0f);
    }
}

}  // namespace
