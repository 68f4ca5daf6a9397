#include "platform/device/AppLifecycle.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Entry {
    AppLifecycle::SubscriptionId id;
    AppLifecycle::Listener listener;
};

struct LifecycleState {
    std::vector<Entry> listeners;
    AppLifecycle::SubscriptionId nextId = 1;
    bool paused = false;
};

LifecycleState& State() {
    static LifecycleState state;
    return state;
}

}  // namespace

namespace AppLifecycle {

SubscriptionId Subscribe(Listener listener) {
    LifecycleState& state = State();
    const SubscriptionId id = state.nextId++;
    state.listeners.push_back({id, std::move(listener)});
    return id;
}

void Unsubscribe(SubscriptionId id) {
    std::erase_if(State().listeners, [id](const Entry& entry) { return entry.id == id; });
}

void SetPaused(bool paused) {
    LifecycleState& state = State();
    if (state.paused == paused) {
        return;
    }
    state.paused = paused;
    // Listeners may subscribe or unsubscribe while being told; walk a snapshot of the ids and
    // skip the ones that left in the meantime.
    std::vector<SubscriptionId> ids;
    for (const Entry& entry : state.listeners) {
        ids.push_back(entry.id);
    }
    for (SubscriptionId id : ids) {
        auto it = std::find_if(state.listeners.begin(), state.listeners.end(),
                               [id](const Entry& entry) { return entry.id == id; });
        if (it == state.listeners.end()) {
            continue;
        }
        Listener listener = it->listener;  // the entry may go away during the call
        listener(paused);
    }
}

bool IsPaused() {
    return State().paused;
}

}  // namespace AppLifecycle
