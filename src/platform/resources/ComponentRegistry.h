#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

// Type names to factories, so that templates can name the components they hold.
class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    static bool Register(std::string_view typeName, Factory factory);
    static std::unique_ptr<Component> Create(std::string_view typeName);
    static bool Has(std::string_view typeName);
    static std::vector<std::string> TypeNames();
};

// Registers a component type (declared with STAGESTRIKE_COMPONENT) under its class name. Put it
// in the component's .cpp file.
#define STAGESTRIKE_REGISTER_COMPONENT(Type)                                      \
    namespace {                                                                   \
    [[maybe_unused]] const bool kRegistered##Type = ComponentRegistry::Register(  \
        Type::StaticTypeName,                                                     \
        []() -> std::unique_ptr<Component> { return std::make_unique<Type>(); }); \
    }
