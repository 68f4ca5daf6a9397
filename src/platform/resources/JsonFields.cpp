/*
 * Moves listed fields to and from JSON through the one visitor interface. Both classes keep a
 * pointer to the current JSON node: a nested record or list redirects it, lets the fields visit
 * this same object again, and then restores it. The writer builds each nested value apart and
 * attaches it when complete. The reader changes a field only when its member is present and fits,
 * and gathers messages instead of stopping, so callers look at Errors() afterwards. References are
 * passed to a handler and not resolved here.
 */
#include "platform/resources/JsonFields.h"

#include <charconv>
#include <cmath>
#include <limits>

// A null name means a list element, so the current node is then the array that VisitList made.
void JsonFieldWriter::Put(const char* name, nlohmann::ordered_json value) {
    if (name != nullptr) {
        (*current)[name] = std::move(value);
    } else {
        current->push_back(std::move(value));
    }
}

// Widening 0.45f directly would print as 0.44999998807907104. Going through its shortest text,
// "0.45", gives the double that prints as 0.45 again.
nlohmann::ordered_json JsonFieldWriter::FloatValue(float value) {
    if (!std::isfinite(value)) {
        return 0.0;  // JSON has no infinities; a record never carries one on purpose
    }
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // Widening the shortest float text to double keeps the text when it is printed again.
    return std::strtod(std::string(buffer, result.ptr).c_str(), nullptr);
}

void JsonFieldWriter::Visit(const char* name, float& value) {
    Put(name, FloatValue(value));
}

void JsonFieldWriter::Visit(const char* name, glm::vec2& value) {
    Put(name, nlohmann::ordered_json::array({FloatValue(value.x), FloatValue(value.y)}));
}

void JsonFieldWriter::Visit(const char* name, glm::vec3& value) {
    Put(name, nlohmann::ordered_json::array(
                  {FloatValue(value.x), FloatValue(value.y), FloatValue(value.z)}));
}

void JsonFieldWriter::Visit(const char* name, glm::vec4& value) {
    Put(name, nlohmann::ordered_json::array({FloatValue(value.x), FloatValue(value.y),
                                             FloatValue(value.z), FloatValue(value.w)}));
}

void JsonFieldWriter::VisitRecord(const char* name, RecordAccess& record) {
    nlohmann::ordered_json nested = nlohmann::ordered_json::object();
    nlohmann::ordered_json* saved = current;
    current = &nested;
    record.Fields(*this);
    // Restored before Put, or the record would be stored into itself instead of its parent.
    current = saved;
    Put(name, std::move(nested));
}

void JsonFieldWriter::VisitList(const char* name, ListAccess& list) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    nlohmann::ordered_json* saved = current;
    current = &array;
    for (size_t i = 0; i < list.Size(); ++i) {
        list.Element(i, *this);
    }
    current = saved;
    Put(name, std::move(array));
}

// Writes the target object's own name, not a path, and null for an empty reference.
void JsonFieldWriter::VisitReference(const char* name, ReferenceAccess& reference) {
    SceneObject* target = reference.Target();
    Put(name, target != nullptr ? nlohmann::ordered_json(target->Name()) : nullptr);
}

// Without a name the current node is itself the value, because VisitList points it at the element.
// A missing member gives null, which the visitors take as "keep the old value" and not as an
// error.
const nlohmann::json* JsonFieldReader::Lookup(const char* name) const {
    if (name == nullptr) {
        return current;
    }
    if (!current->is_object()) {
        return nullptr;
    }
    auto it = current->find(name);
    return it == current->end() ? nullptr : &*it;
}

// A field speed in a record in the list weapons reads "weapons.[].speed"; the element's index is
// not given.
std::string JsonFieldReader::FieldPath(const char* name) const {
    std::string path;
    for (const std::string& part : scope) {
        path += part + ".";
    }
    return path + (name != nullptr ? name : "[]");
}

void JsonFieldReader::Fail(const char* name, const char* expected) {
    errors.push_back("field " + FieldPath(name) + ": expected " + expected);
}

void JsonFieldReader::Visit(const char* name, bool& value) {
    if (const nlohmann::json* node = Lookup(name)) {
        if (node->is_boolean()) {
            value = node->get<bool>();
        } else {
            Fail(name, "true or false");
        }
    }
}

void JsonFieldReader::Visit(const char* name, int32_t& value) {
    if (const nlohmann::json* node = Lookup(name)) {
        if (node->is_number_integer()) {
            // Read as 64 bits first so that the range test sees the number before it is narrowed:
            // 2147483648 is refused rather than wrapped. A number written 3.0 is refused too,
            // since it parses as a float.
            const int64_t number = node->get<int64_t>();
            if (number >= std::numeric_limits<int32_t>::min() &&
                number <= std::numeric_limits<int32_t>::max()) {
                value = static_cast<int32_t>(number);
                return;
            }
        }
        Fail(name, "a 32-bit integer");
    }
}

namespace {
// A number that overflows a float (1e39) or JSON's own 1e999 would spread infinities and NaNs
// through positions and physics; it is refused like a wrong type.
bool ReadFiniteFloat(const nlohmann::json& node, float& out) {
    if (!node.is_number()) {
        return false;
    }
    const float value = node.get<float>();
    if (!std::isfinite(value)) {
        return false;
    }
    // Assigned only after both checks, so a refused number leaves the field's old value.
    out = value;
    return true;
}
}  // namespace

void JsonFieldReader::Visit(const char* name, float& value) {
    if (const nlohmann::json* node = Lookup(name)) {
        if (!ReadFiniteFloat(*node, value)) {
            Fail(name, "a finite number");
        }
    }
}

void JsonFieldReader::Visit(const char* name, std::string& value) {
    if (const nlohmann::json* node = Lookup(name)) {
        if (node->is_string()) {
            value = node->get<std::string>();
        } else if (node->is_null()) {
            value.clear();
        } else {
            Fail(name, "a string");
        }
    }
}

// False means absent or malformed, and only the latter records an error. The output may be partly
// filled by then, as with [1, "x"], so callers read into a scratch array and copy it on success.
template <int N>
bool JsonFieldReader::ReadFloats(const char* name, float* out) {
    const nlohmann::json* node = Lookup(name);
    if (node == nullptr) {
        return false;
    }
    if (!node->is_array() || node->size() != N) {
        Fail(name, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[r, g, b, a] or \"#rrggbb\"");
        return false;
    }
    for (int i = 0; i < N; ++i) {
        if (!ReadFiniteFloat((*node)[i], out[i])) {
            Fail(name, "finite numbers in the array");
            return false;
        }
    }
    return true;
}

void JsonFieldReader::Visit(const char* name, glm::vec2& value) {
    float v[2];
    if (ReadFloats<2>(name, v)) {
        value = {v[0], v[1]};
    }
}

void JsonFieldReader::Visit(const char* name, glm::vec3& value) {
    float v[3];
    if (ReadFloats<3>(name, v)) {
        value = {v[0], v[1], v[2]};
    }
}

void JsonFieldReader::Visit(const char* name, glm::vec4& value) {
    // Colours may be written "#rrggbb" or "#rrggbbaa" in templates.
    if (const nlohmann::json* node = Lookup(name); node != nullptr && node->is_string()) {
        const std::string text = node->get<std::string>();
        unsigned int channels[4] = {0, 0, 0, 255};
        // Empty text wraps this count round, but the empty() test below then fails first and the
        // loop does not run.
        const size_t digits = text.size() - 1;
        bool ok = !text.empty() && text[0] == '#' && (digits == 6 || digits == 8);
        // Two hex digits make a channel: "#ff8000" gives 255, 128, 0, and alpha keeps its preset
        // 255, so the colour is opaque.
        for (size_t i = 0; ok && i < digits / 2; ++i) {
            auto result =
                std::from_chars(text.data() + 1 + 2 * i, text.data() + 3 + 2 * i, channels[i], 16);
            // from_chars stops quietly at the first character that is no hex digit, so "1g" would
            // pass as 1 without the check that both digits were used.
            ok = result.ec == std::errc() && result.ptr == text.data() + 3 + 2 * i;
        }
        if (!ok) {
            Fail(name, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
            return;
        }
        value = glm::vec4(channels[0], channels[1], channels[2], channels[3]) / 255.0f;
        return;
    }
    float v[4];
    if (ReadFloats<4>(name, v)) {
        value = {v[0], v[1], v[2], v[3]};
    }
}

void JsonFieldReader::VisitEnum(const char* name, int32_t& value,
                                std::span<const char* const> names) {
    const nlohmann::json* node = Lookup(name);
    if (node == nullptr) {
        return;
    }
    if (node->is_number_integer()) {
        value = node->get<int32_t>();
        return;
    }
    if (node->is_string()) {
        const std::string text = node->get<std::string>();
        for (size_t i = 0; i < names.size(); ++i) {
            // The position in the list is the stored value, so the second name gives 1. The match
            // is exact, including case.
            if (text == names[i]) {
                value = static_cast<int32_t>(i);
                return;
            }
        }
    }
    Fail(name, names.empty() ? "an integer" : "an integer or one of the value names");
}

void JsonFieldReader::VisitRecord(const char* name, RecordAccess& record) {
    const nlohmann::json* node = Lookup(name);
    if (node == nullptr) {
        return;
    }
    if (!node->is_object()) {
        Fail(name, "an object");
        return;
    }
    const nlohmann::json* saved = current;
    current = node;
    // The scope serves only the error messages; it is pushed and popped in step with the current
    // node.
    scope.push_back(name != nullptr ? name : "[]");
    record.Fields(*this);
    scope.pop_back();
    current = saved;
}

void JsonFieldReader::VisitList(const char* name, ListAccess& list) {
    const nlohmann::json* node = Lookup(name);
    if (node == nullptr) {
        return;
    }
    if (!node->is_array()) {
        Fail(name, "an array");
        return;
    }
    // The list takes the JSON array's length, so [] empties it, while elements that remain keep
    // their values for members the JSON omits. Resizing comes before any element is visited
    // because it can move a vector's storage, and a reference handed out from an element must stay
    // valid.
    list.Resize(node->size());
    const nlohmann::json* saved = current;
    scope.push_back(name != nullptr ? name : "[]");
    for (size_t i = 0; i < node->size(); ++i) {
        current = &(*node)[i];
        list.Element(i, *this);
    }
    scope.pop_back();
    current = saved;
}

// Without a handler a well-formed reference is left as it was. The access object lives only for
// this visit, so a handler that resolves paths later must keep a Clone() of it.
void JsonFieldReader::VisitReference(const char* name, ReferenceAccess& reference) {
    const nlohmann::json* node = Lookup(name);
    if (node == nullptr) {
        return;
    }
    if (!node->is_string() && !node->is_null()) {
        Fail(name, "a path to an object, or null");
        return;
    }
    if (onReference) {
        onReference(FieldPath(name), node->is_string() ? node->get<std::string>() : std::string(),
                    reference);
    }
}
