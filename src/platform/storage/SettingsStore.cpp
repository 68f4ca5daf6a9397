/*
 * Prefers the store given through Use, else creates one lazily.
 */
#include "platform/storage/SettingsStore.h"

StoredSettings& SettingsStore::Get() {
    if (used != nullptr) {
        return *used;
    }
    if (!own) {
        own = StoredSettings::OpenInMemory();
    }
    return *own;
}
