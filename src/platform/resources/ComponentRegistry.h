#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

// Type names to factories, so that templates can name the components they hold. The program's
// registry is filled once at start-up, explicitly: by the composition root, or by a test or
// benchmark program's main. Nothing registers itself.
class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    // The registry templates use. The component types of a program are a property of the
    // program, not of one game, so this is one of the few process-wide objects.
    static ComponentRegistry& Program();

    // Registering the same type again is harmless; another factory under a taken name is an
    // error line and leaves the first in place.
    template <class T>
    bool Register() {
        return Register(T::StaticTypeName, &Make<T>);
    }
    bool Register(std::string_view typeName, Factory factory);

    std::unique_ptr<Component> Create(std::string_view typeName) const;
    bool Has(std::string_view typeName) const;
    std::vector<std::string> TypeNames() const;

private:
    template <class T>
    static std::unique_ptr<Component> Make() {
        return std::make_unique<T>();
    }

    std::map<std::string, Factory, std::less<>> factories;
};
