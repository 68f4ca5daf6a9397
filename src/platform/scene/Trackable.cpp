#include "platform/scene/Trackable.h"

namespace {

struct Slot {
    Trackable* target = nullptr;
    // Starts at 1 so that a zeroed handle never matches a live slot.
    uint32_t generation = 1;
};

// Single-threaded by design: the whole game runs on the main thread.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
}

std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> freeSlots;
    return freeSlots;
}

}  // namespace

Trackable::Trackable() {
    std::vector<Slot>& slots = Slots();
    std::vector<uint32_t>& freeSlots = FreeSlots();
    if (!freeSlots.empty()) {
        slotIndex = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slotIndex = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[slotIndex].target = this;
}

Trackable::~Trackable() {
    Slot& slot = Slots()[slotIndex];
    slot.target = nullptr;
    ++slot.generation;
    FreeSlots().push_back(slotIndex);
}

uint32_t Trackable::SlotGeneration() const {
    return Slots()[slotIndex].generation;
}

Trackable* Trackable::Resolve(uint32_t index, uint32_t generation) {
    std::vector<Slot>& slots = Slots();
    if (index >= slots.size() || slots[index].generation != generation) {
        return nullptr;
    }
    return slots[index].target;
}
