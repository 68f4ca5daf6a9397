/*
 * Builds components by type name from a table of plain factory functions. Register fills the table
 * and the other methods read it; there is no lock, so registration has to be over before other
 * threads look names up.
 */
#include "platform/resources/ComponentRegistry.h"

#include "platform/base/Log.h"

ComponentRegistry& ComponentRegistry::Program() {
    static ComponentRegistry registry;
    return registry;
}

bool ComponentRegistry::Register(std::string_view typeName, Factory factory) {
    auto [it, inserted] = factories.emplace(std::string(typeName), factory);
    // emplace leaves an existing entry alone, so comparing pointers tells a repeated registration
    // from a clash.
    if (!inserted && it->second != factory) {
        Log::Error("ComponentRegistry: two component types are registered as " +
                   std::string(typeName));
        return false;
    }
    return true;
}

// An unknown name gives null without an error line.
std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
    auto it = factories.find(typeName);
    return it == factories.end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view typeName) const {
    return factories.find(typeName) != factories.end();
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> names;
    for (const auto& entry : factories) {
        names.push_back(entry.first);
    }
    return names;
}
