/*
 * Constructors reuse the last freed slot before growing the table, so its length is the peak
 * number of live instances.
 */
#include "platform/scene/Trackable.h"

Trackable::Trackable() {
    if (slots == nullptr) {
        slots = new std::vector<Slot>();
        freeSlots = new std::vector<uint32_t>();
    }
    if (!freeSlots->empty()) {
        slotIndex = freeSlots->back();
        freeSlots->pop_back();
    } else {
        slotIndex = static_cast<uint32_t>(slots->size());
        slots->emplace_back();
    }
    (*slots)[slotIndex].target = this;
}

Trackable::~Trackable() {
    Slot& slot = (*slots)[slotIndex];
    slot.target = nullptr;
    // Going from 1 to 2, say, outdates handles made with 1 before the slot is reused.
    ++slot.generation;
    freeSlots->push_back(slotIndex);
}
