/*
 * Lets callers with one loosely typed argument reach handlers that take a definite type. Each Add
 * method wraps its handler in a closure that converts the argument, and Find hands that closure to
 * Component::Invoke. An argument of an unsuitable kind is not an error: it arrives as zero, false
 * or empty text.
 */
#include "platform/scene/Operations.h"

namespace {

// Numbers cross between int and float freely: an event authored with 2 reaches an operation
// that takes 2.0, as a designer would expect.
float AsFloat(const OperationArgument& argument) {
    if (const float* value = std::get_if<float>(&argument)) {
        return *value;
    }
    if (const int* value = std::get_if<int>(&argument)) {
        return static_cast<float>(*value);
    }
    if (const bool* value = std::get_if<bool>(&argument)) {
        return *value ? 1.0f : 0.0f;
    }
    // Text and an absent argument end here.
    return 0.0f;
}

int AsInt(const OperationArgument& argument) {
    if (const int* value = std::get_if<int>(&argument)) {
        return *value;
    }
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2. A bool also comes this way, as 1
    // or 0.
    return static_cast<int>(AsFloat(argument));
}

}  // namespace

void OperationList::Add(std::string name, std::function<void()> handler) {
    entries.push_back({std::move(name), [handler](const OperationArgument&) { handler(); }});
}

void OperationList::AddInt(std::string name, std::function<void(int)> handler) {
    entries.push_back(
        {std::move(name), [handler](const OperationArgument& arg) { handler(AsInt(arg)); }});
}

void OperationList::AddFloat(std::string name, std::function<void(float)> handler) {
    entries.push_back(
        {std::move(name), [handler](const OperationArgument& arg) { handler(AsFloat(arg)); }});
}

void OperationList::AddString(std::string name, std::function<void(const std::string&)> handler) {
    entries.push_back({std::move(name), [handler](const OperationArgument& arg) {
                           const std::string* text = std::get_if<std::string>(&arg);
                           handler(text != nullptr ? *text : std::string());
                       }});
}

void OperationList::AddBool(std::string name, std::function<void(bool)> handler) {
    // Goes through AsInt, so -1 counts as true and 0.5 as false.
    entries.push_back(
        {std::move(name), [handler](const OperationArgument& arg) { handler(AsInt(arg) != 0); }});
}

// The first entry added under a name wins. The pointer leads into the vector, so a later Add may
// invalidate it.
const OperationList::Handler* OperationList::Find(std::string_view name) const {
    for (const Entry& entry : entries) {
        if (entry.name == name) {
            return &entry.handler;
        }
    }
    return nullptr;
}
