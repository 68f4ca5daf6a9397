#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/resources/Fields.h"

// Writes listed fields into JSON: members named as the fields, in declared order.
class JsonFieldWriter final : public FieldVisitor {
public:
    explicit JsonFieldWriter(nlohmann::ordered_json& target) : current(&target) {}

    void Visit(const char* name, bool& value) override { Put(name, value); }
    void Visit(const char* name, int32_t& value) override { Put(name, value); }
    void Visit(const char* name, float& value) override;
    void Visit(const char* name, std::string& value) override { Put(name, value); }
    void Visit(const char* name, glm::vec2& value) override;
    void Visit(const char* name, glm::vec3& value) override;
    void Visit(const char* name, glm::vec4& value) override;
    void VisitEnum(const char* name, int32_t& value, std::span<const char* const>) override {
        Put(name, value);
    }
    void VisitRecord(const char* name, RecordAccess& record) override;
    void VisitList(const char* name, ListAccess& list) override;
    void VisitReference(const char* name, ReferenceAccess& reference) override;

    // The shortest decimal that reads back as the same float (0.45f is written 0.45).
    static nlohmann::ordered_json FloatValue(float value);

private:
    void Put(const char* name, nlohmann::ordered_json value);
    nlohmann::ordered_json* current;
};

// Reads listed fields from JSON: members matched by name, absent ones left as they are. Type
// mismatches are collected as errors naming the field.
class JsonFieldReader final : public FieldVisitor {
public:
    // Called for every reference field whose member is present: the path text, or empty for null.
    using ReferenceHandler =
        std::function<void(const std::string& field, const std::string& path, ReferenceAccess&)>;

    JsonFieldReader(const nlohmann::json& source, ReferenceHandler onReference = {})
        : current(&source), onReference(std::move(onReference)) {}

    const std::vector<std::string>& Errors() const { return errors; }

    void Visit(const char* name, bool& value) override;
    void Visit(const char* name, int32_t& value) override;
    void Visit(const char* name, float& value) override;
    void Visit(const char* name, std::string& value) override;
    void Visit(const char* name, glm::vec2& value) override;
    void Visit(const char* name, glm::vec3& value) override;
    void Visit(const char* name, glm::vec4& value) override;
    void VisitEnum(const char* name, int32_t& value, std::span<const char* const> names) override;
    void VisitRecord(const char* name, RecordAccess& record) override;
    void VisitList(const char* name, ListAccess& list) override;
    void VisitReference(const char* name, ReferenceAccess& reference) override;

private:
    const nlohmann::json* Lookup(const char* name) const;
    void Fail(const char* name, const char* expected);
    std::string FieldPath(const char* name) const;
    template <int N>
    bool ReadFloats(const char* name, float* out);

    const nlohmann::json* current;
    ReferenceHandler onReference;
    std::vector<std::string> errors;
    std::vector<std::string> scope;  // field path for messages
};
