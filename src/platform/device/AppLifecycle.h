#pragma once

#include <functional>
#include <vector>

#include "platform/scene/World.h"

// Tells listeners when the application goes to the background and comes back: the window is
// minimised or loses focus (paused true), or is restored and focused again (paused false).
// Listeners hear only changes, in subscription order, on the main thread. One per world
// (world.Subsystem<AppLifecycle>()): the window loop reports to the running game's world.
class AppLifecycle final : public WorldSubsystem {
public:
    using Listener = std::function<void(bool paused)>;
    using SubscriptionId = int;

    explicit AppLifecycle(World&) {}

    SubscriptionId Subscribe(Listener listener);
    // Safe to call from inside a notification, also for the listener being notified.
    void Unsubscribe(SubscriptionId id);

    // The window loop reports here; listeners are told only when the state changes.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused; }

    // Unsubscribes for you when it goes out of scope; a component keeps one as a member (the
    // world's objects go before its subsystems, so the lifecycle outlives it).
    class Subscription {
    public:
        Subscription() = default;
        Subscription(AppLifecycle& lifecycle, Listener listener)
            : owner(&lifecycle), id(lifecycle.Subscribe(std::move(listener))) {}
        ~Subscription() { Reset(); }
        Subscription(Subscription&& other) noexcept : owner(other.owner), id(other.id) {
            other.id = 0;
        }
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                Reset();
                owner = other.owner;
                id = other.id;
                other.id = 0;
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

        void Reset() {
            if (id != 0) {
                owner->Unsubscribe(id);
                id = 0;
            }
        }
        bool Active() const { return id != 0; }

    private:
        AppLifecycle* owner = nullptr;
        SubscriptionId id = 0;
    };

private:
    struct Entry {
        SubscriptionId id;
        Listener listener;
    };

    std::vector<Entry> listeners;
    SubscriptionId nextId = 1;
    bool paused = false;
};
