#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

// Field reflection. A component or record lists its fields once:
//
//   void Fields(FieldVisitor& v) override {
//       STAGESTRIKE_FIELD(v, MONEY);
//       STAGESTRIKE_FIELD(v, playerData);    // a nested record (has its own Fields)
//       STAGESTRIKE_FIELD(v, stageDatas);    // a list
//       STAGESTRIKE_FIELD(v, Crosshair);     // an ObjectRef<...>: a path in templates
//       STAGESTRIKE_FIELD(v, WeaponPrefab);  // an asset reference: a resource path
//       Field(v, "speed", walkSpeed);        // a name other than the member's
//   }
//
// and the same list serves templates, record JSON and inspection. STAGESTRIKE_FIELD names the
// field after its member, written once, so the two cannot drift apart; Field takes any name.

class FieldVisitor;

struct RecordAccess {
    virtual ~RecordAccess() = default;
    virtual void Fields(FieldVisitor& visitor) = 0;
};

struct ListAccess {
    virtual ~ListAccess() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t size) = 0;
    // Visits element i as a field without a name.
    virtual void Element(size_t index, FieldVisitor& visitor) = 0;
};

struct ReferenceAccess {
    virtual ~ReferenceAccess() = default;
    // Points the reference at an object (or at the component of the wanted type on it); false
    // when the object has no such component.
    virtual bool Assign(SceneObject* object) = 0;
    virtual SceneObject* Target() const = 0;
    virtual const char* WantedType() const = 0;
    // A copy that stays valid as long as the field itself (for references resolved later).
    virtual std::unique_ptr<ReferenceAccess> Clone() const = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    // A null name means a list element.
    virtual void Visit(const char* name, bool& value) = 0;
    virtual void Visit(const char* name, int32_t& value) = 0;
    virtual void Visit(const char* name, float& value) = 0;
    virtual void Visit(const char* name, std::string& value) = 0;
    virtual void Visit(const char* name, glm::vec2& value) = 0;
    virtual void Visit(const char* name, glm::vec3& value) = 0;
    virtual void Visit(const char* name, glm::vec4& value) = 0;
    // Enumerations are stored as their number; names, when given, are accepted when reading.
    virtual void VisitEnum(const char* name, int32_t& value,
                           std::span<const char* const> names) = 0;
    virtual void VisitRecord(const char* name, RecordAccess& record) = 0;
    virtual void VisitList(const char* name, ListAccess& list) = 0;
    virtual void VisitReference(const char* name, ReferenceAccess& reference) = 0;
};

// Names of an enumeration's values, in order from 0, for templates that spell them out.
// Specialise with STAGESTRIKE_ENUM_NAMES.
template <class E>
struct EnumNames {
    static std::span<const char* const> Get() { return {}; }
};

#define STAGESTRIKE_ENUM_NAMES(Type, ...)                          \
    template <>                                                    \
    struct EnumNames<Type> {                                       \
        static std::span<const char* const> Get() {                \
            static constexpr const char* kNames[] = {__VA_ARGS__}; \
            return kNames;                                         \
        }                                                          \
    }

// An asset named by resource path; loaded on first use through the ResourceLoader.
template <class T>
struct AssetRef;

namespace FieldDetail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsObjectRef : std::false_type {};
template <class T>
struct IsObjectRef<ObjectRef<T>> : std::true_type {
    using Target = T;
};

template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};

template <class T>
concept HasFields = requires(T& value, FieldVisitor& visitor) {
    value.Fields(visitor);
};

template <class T>
struct RecordAdapter final : RecordAccess {
    explicit RecordAdapter(T& r) : record(r) {}
    void Fields(FieldVisitor& visitor) override { record.Fields(visitor); }
    T& record;
};

template <class T>
struct ReferenceAdapter;

template <class Vector>
struct ListAdapter;

}  // namespace FieldDetail

template <class T>
void Field(FieldVisitor& visitor, const char* name, T& value);

#define STAGESTRIKE_FIELD(visitor, member) Field(visitor, #member, member)

namespace FieldDetail {

template <class Vector>
struct ListAdapter final : ListAccess {
    explicit ListAdapter(Vector& l) : list(l) {}
    size_t Size() const override { return list.size(); }
    void Resize(size_t size) override { list.resize(size); }
    void Element(size_t index, FieldVisitor& visitor) override {
        if constexpr (std::is_same_v<typename Vector::value_type, bool>) {
            bool element = list[index];
            visitor.Visit(nullptr, element);
            list[index] = element;
        } else {
            ::Field(visitor, nullptr, list[index]);
        }
    }
    Vector& list;
};

template <class T>
struct ReferenceAdapter final : ReferenceAccess {
    explicit ReferenceAdapter(ObjectRef<T>& r) : ref(r) {}
    bool Assign(SceneObject* object) override;
    SceneObject* Target() const override;
    const char* WantedType() const override;
    std::unique_ptr<ReferenceAccess> Clone() const override {
        return std::make_unique<ReferenceAdapter<T>>(ref);
    }
    ObjectRef<T>& ref;
};

}  // namespace FieldDetail

template <class T>
void Field(FieldVisitor& visitor, const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> ||
                  std::is_same_v<T, float> || std::is_same_v<T, std::string> ||
                  std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                  std::is_same_v<T, glm::vec4>) {
        visitor.Visit(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        int32_t number = static_cast<int32_t>(value);
        visitor.VisitEnum(name, number, EnumNames<T>::Get());
        value = static_cast<T>(number);
    } else if constexpr (FieldDetail::IsVector<T>::value) {
        FieldDetail::ListAdapter<T> access(value);
        visitor.VisitList(name, access);
    } else if constexpr (FieldDetail::IsObjectRef<T>::value) {
        FieldDetail::ReferenceAdapter<typename FieldDetail::IsObjectRef<T>::Target> access(value);
        visitor.VisitReference(name, access);
    } else if constexpr (FieldDetail::IsAssetRef<T>::value) {
        visitor.Visit(name, value.path);
    } else if constexpr (FieldDetail::HasFields<T>) {
        FieldDetail::RecordAdapter<T> access(value);
        visitor.VisitRecord(name, access);
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be listed; see Fields.h");
    }
}

namespace FieldDetail {

template <class T>
bool ReferenceAdapter<T>::Assign(SceneObject* object) {
    if (object == nullptr) {
        ref.Reset();
        return true;
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
        ref = object;
        return true;
    } else {
        T* component = object->GetComponent<T>();
        ref = component;
        return component != nullptr;
    }
}

template <class T>
SceneObject* ReferenceAdapter<T>::Target() const {
    T* target = ref.Get();
    if (target == nullptr) {
        return nullptr;
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
        return target;
    } else {
        return &target->Object();
    }
}

template <class T>
const char* ReferenceAdapter<T>::WantedType() const {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return "SceneObject";
    } else if constexpr (requires { T::StaticTypeName; }) {
        return T::StaticTypeName.data();
    } else {
        return "Component";
    }
}

}  // namespace FieldDetail
