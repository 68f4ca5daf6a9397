#pragma once

#include <nlohmann/json.hpp>

#include "platform/storage/StoredSettings.h"

// One stored setting as {"key":...,"kind":"int"|"string","value":...}: the lines of
// --dump-settings and the starting save of a recording have this one form.
inline nlohmann::ordered_json StoredEntryJson(const StoredSettings::Entry& entry) {
    nlohmann::ordered_json item;
    item["key"] = entry.key;
    item["kind"] = entry.isInt ? "int" : "string";
    if (entry.isInt) {
        item["value"] = entry.intValue;
    } else {
        item["value"] = entry.textValue;
    }
    return item;
}
