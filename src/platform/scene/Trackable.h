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
    uint32_t SlotGeneration() const { return (*slots)[slotIndex].generation; }

    // The live instance behind a handle, or null. Inline: references are read everywhere.
    static Trackable* Resolve(uint32_t index, uint32_t generation) {
        if (slots == nullptr || index >= slots->size() ||
            (*slots)[index].generation != generation) {
            return nullptr;
        }
        return (*slots)[index].target;
    }

private:
    struct Slot {
        Trackable* target = nullptr;
        // Starts at 1 so that a zeroed handle never matches a live slot.
        uint32_t generation = 1;
    };
    // Made with the first instance and never freed, so that no instance outlives it at exit.
    // Single-threaded by design: the whole game runs on the main thread.
    static inline std::vector<Slot>* slots = nullptr;
    static inline std::vector<uint32_t>* freeSlots = nullptr;

    uint32_t slotIndex;
};
