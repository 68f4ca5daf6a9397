#pragma once

#include <functional>

// Tells listeners when the application goes to the background and comes back: the window is
// minimised or loses focus (paused true), or is restored and focused again (paused false).
// Listeners hear only changes, in subscription order, on the main thread.
namespace AppLifecycle {

using Listener = std::function<void(bool paused)>;
using SubscriptionId = int;

SubscriptionId Subscribe(Listener listener);
// Safe to call from inside a notification, also for the listener being notified.
void Unsubscribe(SubscriptionId id);

// The window loop reports here; listeners are told only when the state changes.
void SetPaused(bool paused);
bool IsPaused();

// Unsubscribes for you when it goes out of scope; a component keeps one as a member.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(Listener listener) : id(Subscribe(std::move(listener))) {}
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept : id(other.id) { other.id = 0; }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            id = other.id;
            other.id = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void Reset() {
        if (id != 0) {
            Unsubscribe(id);
            id = 0;
        }
    }
    bool Active() const { return id != 0; }

private:
    SubscriptionId id = 0;
};

}  // namespace AppLifecycle
