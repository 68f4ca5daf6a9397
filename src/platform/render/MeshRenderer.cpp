/*
 * Connects a scene object to the mesh and materials it is drawn with, and keeps it listed in the
 * world's RenderScene while enabled. The mesh is looked up by name when first asked for and again
 * when the name changes. Materials stay shared until a caller asks for its own instance.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/base/Log.h"
#include "platform/render/RenderScene.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"

void MeshRenderer::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, mesh);
    STAGESTRIKE_FIELD(visitor, materials);
    STAGESTRIKE_FIELD(visitor, castShadows);
    STAGESTRIKE_FIELD(visitor, receiveShadows);
}

void MeshRenderer::OnEnabled() {
    GetWorld().Subsystem<RenderScene>().meshRenderers.Add(*this);
}

void MeshRenderer::OnDisabled() {
    // The world may have no render scene to leave, and then there is nothing to remove.
    if (RenderScene* scene = RenderScene::Of(GetWorld())) {
        scene->meshRenderers.Remove(*this);
    }
}

Mesh* MeshRenderer::GetMesh() {
    if (loadedMeshName != mesh) {
        // Noted before the lookup, so a name that fails is logged once and not tried again until
        // it changes.
        loadedMeshName = mesh;
        loadedMesh = Mesh::Find(mesh);
        if (!loadedMesh) {
            Log::Error(Object().Name() + ": MeshRenderer draws nothing; see the line above");
        }
    }
    return loadedMesh.get();
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> value) {
    loadedMesh = std::move(value);
    // Keeping both names equal stops GetMesh from looking the name up and replacing a mesh made in
    // code. Null clears both.
    mesh = loadedMeshName = loadedMesh ? loadedMesh->Name() : std::string();
}

Material* MeshRenderer::SharedMaterial(int index) {
    if (index < 0 || index >= MaterialCount()) {
        return nullptr;
    }
    return materials[index].Get();
}

Material* MeshRenderer::MaterialInstance(int index) {
    Material* shared = SharedMaterial(index);
    if (shared == nullptr) {
        return nullptr;
    }
    ownsInstance.resize(materials.size(), false);
    if (!ownsInstance[index]) {
        // Copied on the first request only; later calls return the same instance, with earlier
        // changes kept.
        auto copy = std::make_shared<Material>(*shared);
        copy->SetName(shared->Name() + " (Instance)");
        materials[index].loaded = std::move(copy);
        ownsInstance[index] = true;
    }
    return materials[index].loaded.get();
}

void MeshRenderer::SetMaterial(int index, std::shared_ptr<Material> material) {
    if (index < 0) {
        return;
    }
    if (index >= MaterialCount()) {
        // Setting index 2 of an empty list makes three entries, the first two unset.
        materials.resize(index + 1);
    }
    materials[index].path = material ? material->Name() : std::string();
    materials[index].loaded = std::move(material);
    ownsInstance.resize(materials.size(), false);
    // The new material counts as shared again, so the next MaterialInstance copies it before any
    // change.
    ownsInstance[index] = false;
}
