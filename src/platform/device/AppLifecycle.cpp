#include "platform/device/AppLifecycle.h"

#include <algorithm>
#include <utility>

AppLifecycle::SubscriptionId AppLifecycle::Subscribe(Listener listener) {
    const SubscriptionId id = nextId++;
    listeners.push_back({id, std::move(listener)});
    return id;
}

void AppLifecycle::Unsubscribe(SubscriptionId id) {
    std::erase_if(listeners, [id](const Entry& entry) { return entry.id == id; });
}

void AppLifecycle::SetPaused(bool value) {
    if (paused == value) {
        return;
    }
    paused = value;
    // Listeners may subscribe or unsubscribe while being told; walk a snapshot of the ids and
    // skip the ones that left in the meantime.
    std::vector<SubscriptionId> ids;
    for (const Entry& entry : listeners) {
        ids.push_back(entry.id);
    }
    for (SubscriptionId id : ids) {
        auto it = std::find_if(listeners.begin(), listeners.end(),
                               [id](const Entry& entry) { return entry.id == id; });
        if (it == listeners.end()) {
            continue;
        }
        Listener listener = it->listener;  // the entry may go away during the call
        listener(paused);
    }
}
