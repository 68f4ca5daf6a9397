#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The one plain argument an animation event or a button may pass to a named operation.
using OperationArgument = std::variant<std::monostate, bool, int, float, std::string>;

// The operations a component lets animation events and buttons call by name.
class OperationList {
public:
    using Handler = std::function<void(const OperationArgument&)>;

    void Add(std::string name, std::function<void()> handler);
    void AddInt(std::string name, std::function<void(int)> handler);
    void AddFloat(std::string name, std::function<void(float)> handler);
    void AddString(std::string name, std::function<void(const std::string&)> handler);
    void AddBool(std::string name, std::function<void(bool)> handler);

    const Handler* Find(std::string_view name) const;
    bool Empty() const { return entries.empty(); }

private:
    struct Entry {
        std::string name;
        Handler handler;
    };
    std::vector<Entry> entries;
};
