/*
 * Checks that a registry creates components from type names and keeps a name for the class that
 * took it first. Each test fills a registry of its own, so the outcome does not depend on what the
 * program has registered.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/resources/ComponentRegistry.h"

namespace {

class Lamp : public Component {
public:
    STAGESTRIKE_COMPONENT(Lamp)
};

namespace other {
// Another class that took the same type name.
class Lamp : public Component {
public:
    STAGESTRIKE_COMPONENT(Lamp)
};
}  // namespace other

TEST(ComponentRegistryTest, CreatesRegisteredTypesByName) {
    ComponentRegistry registry;
    EXPECT_FALSE(registry.Has("Lamp"));
    EXPECT_EQ(registry.Create("Lamp"), nullptr);
    ASSERT_TRUE(registry.Register<Lamp>());
    EXPECT_TRUE(registry.Has("Lamp"));
    std::unique_ptr<Component> created = registry.Create("Lamp");
    ASSERT_NE(created, nullptr);
    EXPECT_NE(dynamic_cast<Lamp*>(created.get()), nullptr);
}

TEST(ComponentRegistryTest, TheSameTypeTwiceIsHarmlessAnotherUnderItsNameIsRefused) {
    ComponentRegistry registry;
    ASSERT_TRUE(registry.Register<Lamp>());
    EXPECT_TRUE(registry.Register<Lamp>());
    Log::SetQuiet(true);
    // Both classes are called "Lamp", so only the cast below can tell which one Create returns.
    // The log is silenced just for the refused call.
    EXPECT_FALSE(registry.Register<other::Lamp>());
    Log::SetQuiet(false);
    EXPECT_NE(dynamic_cast<Lamp*>(registry.Create("Lamp").get()), nullptr) << "the first stays";
    EXPECT_EQ(registry.TypeNames(), std::vector<std::string>{"Lamp"});
}

}  // namespace
