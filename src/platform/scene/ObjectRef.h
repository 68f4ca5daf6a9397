#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/scene/Trackable.h"

// A weak reference to a scene object or component. It reads as empty once its target has been
// destroyed (at the end of the frame in which it was removed). Anything kept across frames holds
// one of these, never a raw pointer.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* target) { Set(target); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    ObjectRef(const ObjectRef<U>& other) {
        Set(other.Get());
    }

    ObjectRef& operator=(T* target) {
        Set(target);
        return *this;
    }

    T* Get() const {
        if (generation == 0) {
            return nullptr;
        }
        Trackable* target = Trackable::Resolve(index, generation);
        return target != nullptr ? static_cast<T*>(target) : nullptr;
    }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    void Reset() { index = generation = 0; }

    bool operator==(const ObjectRef& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    void Set(T* target) {
        if (target == nullptr) {
            Reset();
            return;
        }
        const Trackable* base = target;
        index = base->SlotIndex();
        generation = base->SlotGeneration();
    }

    uint32_t index = 0;
    uint32_t generation = 0;
};
