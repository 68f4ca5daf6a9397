/*
 * Keeps a tree of objects whose local transforms are the stored truth and whose world values are
 * worked out on demand. Local setters mark the object and its descendants dirty; LocalToWorld and
 * Rotation refill their caches from the parent's when next read. World setters convert into the
 * parent's space and then use the local ones. Activity flows down the same tree, and each change
 * of it runs the hooks of an object's components before those of its children.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace {

// Brings an angle into the range from 0 up to, but not including, 360: -90 gives 270 and 725 gives
// 5.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // fmod of a value just below 0 can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

namespace Euler {

// The rightmost factor acts first, so a vector is turned about z, then x, then y. Angles of (0,
// 90, 0) carry +z to +x.
glm::quat ToQuat(const glm::vec3& degrees) {
    // The turn about y, times the turn about x, times the turn about z, with the products
    // written out: the terms left out are the ones with a zero factor.
    const glm::vec3 half = glm::radians(degrees) * 0.5f;
    const float cx = std::cos(half.x), sx = std::sin(half.x);
    const float cy = std::cos(half.y), sy = std::sin(half.y);
    const float cz = std::cos(half.z), sz = std::sin(half.z);
    const glm::quat yawPitch(cy * cx, cy * sx, sy * cx, -(sy * sx));
    return {yawPitch.w * cz - yawPitch.z * sz, yawPitch.x * cz + yawPitch.y * sz,
            yawPitch.y * cz - yawPitch.x * sz, yawPitch.w * sz + yawPitch.z * cz};
}

glm::vec3 FromQuat(const glm::quat& rotation) {
    const glm::quat q = glm::normalize(rotation);
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    const glm::vec3 right = q * glm::vec3(1, 0, 0);
    const glm::vec3 up = q * glm::vec3(0, 1, 0);
    // A positive turn about x tips +z downwards, hence the minus sign. Rounding can leave the
    // value just outside -1 to 1, where asin would give NaN.
    const float sinPitch = std::clamp(-forward.y, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw;
    float roll;
    if (std::abs(sinPitch) > 0.99999f) {
        // Looking straight up or down: yaw and roll turn about the same axis; keep roll at 0.
        roll = 0.0f;
        yaw = std::atan2(-right.z, right.x);
    } else {
        yaw = std::atan2(forward.x, forward.z);
        roll = std::atan2(right.y, up.y);
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    // A direction too short to normalize, or one that is not finite, gives the identity rotation.
    if (length < 1e-6f || !std::isfinite(length)) {
        return glm::quat(1, 0, 0, 0);
    }
    const glm::vec3 f = forward / length;
    glm::vec3 r = glm::cross(up, f);
    // With forward straight up, -z cross +y gives +x; with forward straight down, +z cross -y
    // gives +x as well.
    if (glm::length(r) < 1e-6f) {
        // Forward is parallel to up; any right will do, keep it stable.
        r = glm::cross(glm::vec3(0, 0, f.y > 0 ? -1 : 1), f);
    }
    // The cross product is shorter than 1 unless up and forward are perpendicular. Once r is a
    // unit vector, u is one too, and the three columns form a pure rotation.
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace Euler

SceneObject::SceneObject(World& world, std::string name) : world(&world), name(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf == active) {
        return;
    }
    // Under an inactive parent only this flag changes; the hooks wait until the parent becomes
    // active.
    activeSelf = active;
    UpdateActiveInHierarchy(true);
}

void SceneObject::UpdateActiveInHierarchy(bool notify) {
    const bool now = activeSelf && (parent == nullptr || parent->activeInHierarchy);
    // Children depend on this object only through activeInHierarchy, so when it stays the same
    // nothing below can change.
    if (now == activeInHierarchy) {
        return;
    }
    // Must be stored before the loop over the children, which read it through their parent
    // pointer.
    activeInHierarchy = now;
    if (notify && !hooksSuspended) {
        // Iterate by index: a hook may add components to this object.
        for (size_t i = 0; i < components.size(); ++i) {
            Component& component = *components[i];
            if (now) {
                // Does nothing for a component already created; for one built while inactive, this
                // is its delayed creation.
                component.RunCreated();
                if (component.enabled) {
                    component.RunEnabled();
                }
            } else {
                component.RunDisabled();
                // Follows the disabled hook, so routines started in that hook are stopped too.
                // This applies to disabled components as well, whose routines SetEnabled leaves
                // running.
                world->Routines().StopOwnedBy(component);
            }
        }
    }
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->UpdateActiveInHierarchy(notify);
    }
}

void SceneObject::SetLayer(int value) {
    if (value < 0 || value > 31) {
        Log::Error(name + ": layer " + std::to_string(value) + " is outside 0 to 31; kept " +
                   std::to_string(layer));
        return;
    }
    if (layer != value) {
        layer = value;
        ++poseSerial;
    }
}

SceneObject* SceneObject::Root() {
    SceneObject* object = this;
    while (object->parent != nullptr) {
        object = object->parent;
    }
    return object;
}

void SceneObject::DetachFromParent() {
    // An object is listed either by its parent or among the world's roots. Afterwards it is in
    // neither list, so the caller must add it to one.
    if (parent != nullptr) {
        std::erase(parent->children, this);
        parent = nullptr;
    } else {
        world->RemoveRoot(*this);
    }
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent) {
        return;
    }
    // A loop in the tree would keep the walks up the parents from ending.
    if (newParent != nullptr && (newParent == this || newParent->IsDescendantOf(*this))) {
        Log::Error(name + ": cannot be parented under its own descendant " + newParent->name);
        return;
    }
    if (newParent != nullptr && &newParent->GetWorld() != world) {
        Log::Error(name + ": cannot be parented under an object of another world");
        return;
    }
    // Read before detaching, because these values are worked out through the old parent.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();

    DetachFromParent();
    parent = newParent;
    if (parent != nullptr) {
        parent->children.push_back(this);
    } else {
        world->AddRoot(*this);
    }

    if (keepWorld) {
        if (parent != nullptr) {
            localPosition = parent->InverseTransformPoint(worldPosition);
            // World rotation is the parent's times the local one, so the inverse of the parent's
            // goes on the left.
            localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRotation);
            const glm::vec3 parentScale = parent->LossyScale();
            // A world scale of 6 under a parent scale of 2 needs a local 3. A zero parent scale
            // has no quotient, so that axis becomes 0.
            localScale = glm::vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : 0.0f,
                                   parentScale.y != 0.0f ? worldScale.y / parentScale.y : 0.0f,
                                   parentScale.z != 0.0f ? worldScale.z / parentScale.z : 0.0f);
        } else {
            localPosition = worldPosition;
            localRotation = worldRotation;
            localScale = worldScale;
        }
    }
    // Needed even when the local values were kept, since they now count from a different parent.
    MarkTransformDirty();
    // Comes last so that hooks see the new parent and transform.
    UpdateActiveInHierarchy(true);
}

int SceneObject::SiblingIndex() const {
    const std::vector<SceneObject*>& siblings = parent != nullptr ? parent->children : world->roots;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    std::vector<SceneObject*>& siblings = parent != nullptr ? parent->children : world->roots;
    // Removed first, so the index counts places among the others. In a list of three, an index of
    // 9 is clamped to 2, the last place.
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (SceneObject* child : children) {
        if (child->name == childName) {
            return child;
        }
    }
    return nullptr;
}

// An empty path gives this object, and ".." above a root gives null. Empty parts are skipped, so
// "Model//Muzzle" works like "Model/Muzzle". Among children of the same name, the first is taken.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part == "..") {
            current = current->parent;
        } else if (!part.empty() && part != ".") {
            current = current->FindChild(part);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* object = parent; object != nullptr; object = object->parent) {
        if (object == &ancestor) {
            return true;
        }
    }
    return false;
}

// Leaves out the ancestor's own name, so Find on the ancestor can follow the result. If the given
// object is not above this one, the path starts at the root's name.
std::string SceneObject::PathFrom(const SceneObject& ancestor) const {
    if (this == &ancestor) {
        return ".";
    }
    std::string path = name;
    for (const SceneObject* object = parent; object != nullptr && object != &ancestor;
         object = object->parent) {
        path = object->name + "/" + path;
    }
    return path;
}

void SceneObject::MarkTransformDirty(bool rotationChanged) {
    // Where the marking stops, below is dirty already: marked, and counted, since last read.
    ++poseSerial;
    // A cached value is only ever worked out after its parent's, so every descendant of a dirty
    // object is dirty already.
    const bool rotationToMark = rotationChanged && !worldRotationDirty;
    // A move may have dirtied the matrix while the rotation cache still held; a later turn must
    // then still go down the tree.
    if (worldMatrixDirty && !rotationToMark) {
        return;
    }
    worldMatrixDirty = true;
    worldRotationDirty = worldRotationDirty || rotationChanged;
    for (SceneObject* child : children) {
        child->MarkTransformDirty(rotationChanged);
    }
}

void SceneObject::SetLocalPosition(const glm::vec3& value) {
    localPosition = value;
    // Moving leaves world rotations as they were, so their caches here and below are kept.
    MarkTransformDirty(false);
}

void SceneObject::SetLocalRotation(const glm::quat& value) {
    // The matrix and direction code relies on a unit quaternion, so scaled input is corrected
    // here.
    localRotation = glm::normalize(value);
    MarkTransformDirty();
}

void SceneObject::SetLocalScale(const glm::vec3& value) {
    localScale = value;
    MarkTransformDirty(false);
}

glm::vec3 SceneObject::LocalEulerAngles() const {
    return Euler::FromQuat(localRotation);
}

void SceneObject::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(Euler::ToQuat(degrees));
}

const glm::mat4& SceneObject::LocalToWorld() const {
    if (worldMatrixDirty) {
        // Translation times rotation times scale, written out: the rotation's columns scaled,
        // the position beside them. The two matrix products it spares only added zeros.
        glm::mat4 local = glm::mat4_cast(localRotation);
        local[0] *= localScale.x;
        local[1] *= localScale.y;
        local[2] *= localScale.z;
        local[3] = glm::vec4(localPosition, 1.0f);
        // The recursion refreshes dirty ancestors first, which keeps the rule that a clean object
        // has clean ancestors.
        worldMatrix = parent != nullptr ? parent->LocalToWorld() * local : local;
        worldMatrixDirty = false;
    }
    return worldMatrix;
}

glm::mat4 SceneObject::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(const glm::vec3& worldPoint) const {
    return glm::vec3(WorldToLocal() * glm::vec4(worldPoint, 1.0f));
}

// Uses the rotation alone: position and scale have no effect, and the vector keeps its length.
glm::vec3 SceneObject::TransformDirection(const glm::vec3& local) const {
    return Rotation() * local;
}

glm::vec3 SceneObject::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

// Cached apart from the matrix, whose columns also carry scale. Normalizing each product keeps
// rounding errors from growing with depth.
glm::quat SceneObject::Rotation() const {
    if (worldRotationDirty) {
        worldRotation =
            parent != nullptr ? glm::normalize(parent->Rotation() * localRotation) : localRotation;
        worldRotationDirty = false;
    }
    return worldRotation;
}

glm::vec3 SceneObject::EulerAngles() const {
    return Euler::FromQuat(Rotation());
}

// Multiplies axis by axis and ignores turns in between. Under a parent scaled (2, 1, 1), a child
// turned 90 degrees about y still reports 2 on x, though the stretch lies along its z.
glm::vec3 SceneObject::LossyScale() const {
    return parent != nullptr ? parent->LossyScale() * localScale : localScale;
}

void SceneObject::SetPosition(const glm::vec3& value) {
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(value) : value);
}

void SceneObject::SetRotation(const glm::quat& value) {
    SetLocalRotation(parent != nullptr ? glm::inverse(parent->Rotation()) * value : value);
}

void SceneObject::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(Euler::ToQuat(degrees));
}

void SceneObject::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void SceneObject::LookAt(const glm::vec3& target) {
    const glm::vec3 direction = target - Position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (glm::length(direction) > 1e-6f) {
        SetRotation(Euler::LookRotation(direction));
    }
}

glm::vec3 SceneObject::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 SceneObject::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 SceneObject::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& added = *component;
    // The owner, the list entry and the registration come before the hooks, which may already use
    // the object and the world.
    added.owner = this;
    components.push_back(std::move(component));
    world->RegisterComponent(added);
    if (!hooksSuspended && activeInHierarchy) {
        added.RunCreated();
        // Read after creation, so OnCreated can switch the component off before OnEnabled would
        // run.
        if (added.enabled) {
            added.RunEnabled();
        }
    }
    return added;
}
