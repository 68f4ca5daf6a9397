/*
 * Keeps the two component registration lists in step with the classes declared in the headers. It
 * scans the source tree for the declaring macro, then compares the names found with an engine
 * registry and a game registry, in both directions. The header's folder decides which side a class
 * belongs to, so moving a header across src/platform/ means moving its registration too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "game/GameComponents.h"
#include "platform/app/EngineComponents.h"
#include "platform/resources/ComponentRegistry.h"

namespace {

// Every class that declares a component type name under src/, with the header it is in.
std::map<std::string, std::string> DeclaredComponents() {
    const std::regex declaration(R"(STAGESTRIKE_COMPONENT\((\w+)\))");
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("src")) {
        // Component.h is passed over so that the macro's appearance there isn't taken for a
        // component.
        if (entry.path().extension() != ".h" || entry.path().filename() == "Component.h") {
            continue;
        }
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        // The text needs a variable of its own, because the regex iterators point into it for the
        // whole loop.
        const std::string content = text.str();
        for (std::sregex_iterator it(content.begin(), content.end(), declaration), end; it != end;
             ++it) {
            found[(*it)[1].str()] = entry.path().string();
        }
    }
    return found;
}

TEST(ComponentListTest, EveryComponentClassIsRegisteredOnceOnItsSideOfTheBoundary) {
    ComponentRegistry engine;
    RegisterEngineComponents(engine);
    ComponentRegistry game;
    RegisterGameComponents(game);

    const std::map<std::string, std::string> declared = DeclaredComponents();
    ASSERT_FALSE(declared.empty()) << "run from the source folder";
    for (const auto& [type, header] : declared) {
        // Searching from position 0 makes this a starts-with test: src/platform/ui/Button.h is on
        // the engine side, src/core/LevelManager.h is not.
        const bool engineSide = header.rfind("src/platform/", 0) == 0;
        // Comparing with the expected side catches both a missing registration and one made on the
        // wrong side.
        EXPECT_EQ(engine.Has(type), engineSide)
            << type << " (" << header << ") belongs in RegisterEngineComponents only if it "
            << "is an engine component";
        EXPECT_EQ(game.Has(type), !engineSide)
            << type << " (" << header << ") belongs in RegisterGameComponents only if it is a "
            << "game component";
    }
    // The other direction: finds names still registered after their class has been removed or
    // renamed.
    for (const ComponentRegistry* registry : {&engine, &game}) {
        for (const std::string& type : registry->TypeNames()) {
            EXPECT_TRUE(declared.count(type)) << type << " is registered but declared nowhere";
        }
    }
}

}  // namespace
