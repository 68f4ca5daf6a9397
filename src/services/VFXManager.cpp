/*
 * Turns an effect identifier into a live scene object. SetVFX starts a routine that picks the
 * table row, waits frame by frame for the template to load and then creates the effect with the
 * row's offsets added. An effect with timed removal leaves cacheVFX again in the same pass, so the
 * cache keeps the ones that SetClearVFX has to destroy.
 */
#include "services/VFXManager.h"

#include "core/ManagerInstance.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"

ObjectRef<VFXManager> VFXManager::Instance;

void VFXManager::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, vFXLists);
    STAGESTRIKE_FIELD(v, cacheVFX);
    STAGESTRIKE_FIELD(v, ResourceFolderName_VFX);
}

void VFXManager::OnCreated() {
    ClaimManagerInstance(Instance, *this);
}

void VFXManager::SetVFX(VFXID vFXID, glm::vec3 spawnPosition, glm::vec3 spawnRotation,
                        SceneObject* parent) {
    if (vFXID == VFXID::None) {
        return;
    }
    StartRoutine(CreateVFX_Prefab(vFXID, spawnPosition, spawnRotation, parent));
}

// The parent is held as an ObjectRef because it can be destroyed while the template loads; the
// effect is then still created, but without a parent.
TimedRoutine VFXManager::CreateVFX_Prefab(VFXID vFXID, glm::vec3 spawnPosition,
                                          glm::vec3 spawnRotation, ObjectRef<SceneObject> parent) {
    const VFXList* found = nullptr;
    for (const VFXList& row : vFXLists) {
        if (row.VFXId == vFXID) {
            found = &row;  // the last matching row wins
        }
    }
    if (found == nullptr) {
        co_return;
    }
    const VFXList row = *found;  // the table may change while the template loads
    auto request = ResourceLoader::LoadAsync<Template>(
        GetWorld(), ResourceFolderName_VFX + "/" + row.ResourcesName);
    while (!request->IsDone()) {
        co_await Wait::NextFrame();
    }
    if (!request->asset) {
        co_return;
    }
    SceneObject* effect = request->asset->Instantiate(GetWorld(), spawnPosition + row.OffSetPos,
                                                      Euler::ToQuat(spawnRotation + row.OffSetRot));
    if (effect == nullptr) {
        co_return;
    }
    cacheVFX.emplace_back(effect);
    if (SceneObject* holder = parent.Get(); holder != nullptr) {
        effect->SetParent(holder, true);
    }
    if (row.AutoDestroyActive) {
        // The timer alone ends this effect from here on, so SetClearVFX neither hides it nor cuts
        // it short.
        std::erase(cacheVFX, ObjectRef<SceneObject>(effect));
        GetWorld().Destroy(effect, row.AutoDestroyTime);
    }
}

TimedRoutine VFXManager::SetClearVFX() {
    // The loop walks a copy, so a cache that changes while effects are switched off cannot
    // invalidate the iteration.
    const std::vector<ObjectRef<SceneObject>> clearing = cacheVFX;
    for (const ObjectRef<SceneObject>& entry : clearing) {
        if (SceneObject* effect = entry.Get(); effect != nullptr) {
            effect->SetActive(false);
            GetWorld().Destroy(effect);
        }
    }
    co_await Wait::Seconds(0.05f);
    // Only the cleared effects leave the cache: one that arrived during the wait stays for the
    // next clear instead of being forgotten while it lives on.
    std::erase_if(cacheVFX, [](const ObjectRef<SceneObject>& entry) { return !entry; });
    co_await Wait::NextFrame();
}
