#include "platform/resources/ComponentRegistry.h"

#include <algorithm>
#include <map>

#include "platform/base/Log.h"

namespace {
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    return factories;
}
}  // namespace

bool ComponentRegistry::Register(std::string_view typeName, Factory factory) {
    auto [it, inserted] = Factories().emplace(std::string(typeName), factory);
    if (!inserted) {
        Log::Error("ComponentRegistry: " + std::string(typeName) + " is registered twice");
    }
    return inserted;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
    auto it = Factories().find(typeName);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view typeName) {
    return Factories().find(typeName) != Factories().end();
}

std::vector<std::string> ComponentRegistry::TypeNames() {
    std::vector<std::string> names;
    for (const auto& entry : Factories()) {
        names.push_back(entry.first);
    }
    return names;
}
