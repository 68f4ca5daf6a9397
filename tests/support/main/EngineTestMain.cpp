#include <gtest/gtest.h>

#include "platform/app/EngineComponents.h"
#include "platform/resources/ComponentRegistry.h"

// The main of the engine's test programs: templates may name every engine component.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    RegisterEngineComponents(ComponentRegistry::Program());
    return RUN_ALL_TESTS();
}
