#pragma once

#include <string>
#include <string_view>

#include "platform/resources/Fields.h"

// Plain records as JSON text: one object on one line, no white space, members named as the
// fields and in declared order. Reading matches members by name and leaves absent ones at their
// defaults; invalid text logs an error and leaves the target untouched.
namespace RecordJson {

std::string Write(RecordAccess& record);
// Reads into record; false (and an error line naming context) when the text is not a JSON
// object or a member has the wrong type. record is then unchanged only if the caller passed a
// scratch copy, which FromJson does.
bool Read(std::string_view text, RecordAccess& record, std::string_view context);

}  // namespace RecordJson

template <class T>
std::string ToJson(const T& record) {
    T copy = record;  // Fields() is not const: the same list writes and reads
    FieldDetail::RecordAdapter<T> access(copy);
    return RecordJson::Write(access);
}

// Parses into a fresh record and hands it over only when the whole text was good.
template <class T>
bool FromJson(std::string_view text, T& out, std::string_view context = "record") {
    T fresh{};
    FieldDetail::RecordAdapter<T> access(fresh);
    if (!RecordJson::Read(text, access, context)) {
        return false;
    }
    out = std::move(fresh);
    return true;
}
