#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Trackable.h"

class World;

// An object of the running scene: a transform in a hierarchy, an active flag and components.
// Angles are degrees; x is pitch (positive looks down), y yaw (positive turns right seen from
// above), z roll. World up is +y, an object's forward +z, its right +x.
class SceneObject final : public Trackable {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& GetWorld() const { return *world; }
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    // Activity: an object is active in the hierarchy when it and all its parents are active.
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    int Layer() const { return layer; }
    // Changes whenever the world pose or the layer may have changed since it was last read (a
    // change above it counts); unchanged, both are as they were.
    uint64_t PoseSerial() const { return poseSerial; }
    void SetLayer(int value);

    bool SurvivesSceneChange() const { return survivesSceneChange; }
    bool IsBeingDestroyed() const { return beingDestroyed; }

    // Hierarchy.
    SceneObject* Parent() const { return parent; }
    const std::vector<SceneObject*>& Children() const { return children; }
    SceneObject* Root();
    // keepWorld keeps the world position, rotation and scale; otherwise the local values stay.
    void SetParent(SceneObject* newParent, bool keepWorld = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    SceneObject* FindChild(std::string_view childName) const;
    // A path of child names separated by '/', relative to this object.
    SceneObject* Find(std::string_view path) const;
    bool IsDescendantOf(const SceneObject& ancestor) const;
    // The path from an ancestor to this object, as Find takes it.
    std::string PathFrom(const SceneObject& ancestor) const;

    // Local transform.
    glm::vec3 LocalPosition() const { return localPosition; }
    glm::quat LocalRotation() const { return localRotation; }
    glm::vec3 LocalScale() const { return localScale; }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalPosition(const glm::vec3& value);
    void SetLocalRotation(const glm::quat& value);
    void SetLocalScale(const glm::vec3& value);
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World transform.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 EulerAngles() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& value);
    void SetRotation(const glm::quat& value);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    void LookAt(const glm::vec3& target);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components) {
            if (auto* found = ComponentCast<T>(component.get()); found != nullptr) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components) {
            if (auto* typed = ComponentCast<T>(component.get()); typed != nullptr) {
                found.push_back(typed);
            }
        }
        return found;
    }

    // Searches this object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) {
            return nullptr;
        }
        if (T* found = GetComponent<T>(); found != nullptr) {
            return found;
        }
        for (SceneObject* child : children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive); found != nullptr) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    // Searches this object first, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* object = this; object != nullptr; object = object->parent) {
            if (T* found = object->GetComponent<T>(); found != nullptr) {
                return found;
            }
        }
        return nullptr;
    }

private:
    friend class World;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) {
            return;
        }
        for (const auto& component : components) {
            if (auto* typed = ComponentCast<T>(component.get()); typed != nullptr) {
                found.push_back(typed);
            }
        }
        for (SceneObject* child : children) {
            child->CollectInChildren(found, includeInactive);
        }
    }

    // Position and scale changes leave the world rotations below as they are.
    void MarkTransformDirty(bool rotationChanged = true);
    void UpdateActiveInHierarchy(bool notify);
    void DetachFromParent();

    World* world;
    std::string name;
    SceneObject* parent = nullptr;
    std::vector<SceneObject*> children;
    std::vector<std::unique_ptr<Component>> components;

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    mutable glm::mat4 worldMatrix{1.0f};
    mutable bool worldMatrixDirty = true;
    // Kept apart from the matrix: the product of the normalized rotations down the hierarchy,
    // which is what physics and aiming read, and not what the matrix's basis would give.
    mutable glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldRotationDirty = true;
    uint64_t poseSerial = 0;

    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool survivesSceneChange = false;
    bool beingDestroyed = false;
    bool hooksSuspended = false;  // while a template is still being built
};

// Euler angles in degrees (pitch, yaw, roll) to and from rotations, in the game's convention:
// roll first, then pitch, then yaw.
namespace Euler {
glm::quat ToQuat(const glm::vec3& degrees);
// Angles in [0, 360).
glm::vec3 FromQuat(const glm::quat& rotation);
// The rotation whose forward is the direction, with world up kept up.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});
}  // namespace Euler
