#pragma once

#include <algorithm>
#include <vector>

#include "platform/scene/Component.h"

// The enabled components of one kind that a system works on, kept in creation order (the order
// a search over the world would give) as they enable and disable themselves. Adding twice or
// removing what is absent changes nothing.
template <class T>
class EnabledList {
public:
    void Add(T& component) {
        const auto at = Position(component);
        if (at == items.end() || *at != &component) {
            items.insert(at, &component);
        }
    }
    void Remove(T& component) {
        const auto at = Position(component);
        if (at != items.end() && *at == &component) {
            items.erase(at);
        }
    }
    const std::vector<T*>& Items() const { return items; }
    bool Empty() const { return items.empty(); }

private:
    typename std::vector<T*>::iterator Position(const T& component) {
        // Most additions are new components: they go at the end.
        if (items.empty() || items.back()->CreationNumber() < component.CreationNumber()) {
            return items.end();
        }
        return std::lower_bound(
            items.begin(), items.end(), component.CreationNumber(),
            [](const T* item, uint64_t number) { return item->CreationNumber() < number; });
    }

    std::vector<T*> items;
};
