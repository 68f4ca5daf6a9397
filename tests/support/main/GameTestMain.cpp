#include <gtest/gtest.h>

#include "game/GameComponents.h"
#include "platform/app/EngineComponents.h"
#include "platform/resources/ComponentRegistry.h"

// The main of the game's test programs: the component types are those the game binary has.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    RegisterEngineComponents(ComponentRegistry::Program());
    RegisterGameComponents(ComponentRegistry::Program());
    return RUN_ALL_TESTS();
}
