#pragma once

#include <cstdint>
#include <vector>

// Base of everything an ObjectRef can point at (scene objects and components). Each live
// instance owns a slot in one table; a slot's generation changes when its owner dies, so old
// handles read as empty instead of dangling.
class Trackable {
public:
    Trackable();
    virtual ~Trackable();
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    uint32_t SlotIndex() const { return slotIndex; }
    uint32_t SlotGeneration() const;

    // The live instance behind a handle, or null.
    static Trackable* Resolve(uint32_t index, uint32_t generation);

private:
    uint32_t slotIndex;
};
