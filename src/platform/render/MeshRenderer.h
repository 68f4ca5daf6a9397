#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

// Draws a mesh with its object's transform. One material per mesh (the first of the list is
// used for the whole mesh; the list exists because level data addresses materials by index).
class MeshRenderer : public Component {
public:
    STAGESTRIKE_COMPONENT(MeshRenderer)

    std::string mesh = "Box";                   // built-in shape name or "Meshes/Name"
    std::vector<AssetRef<Material>> materials;  // resource paths, "Materials/Floor"
    bool castShadows = true;
    bool receiveShadows = true;

    void Fields(FieldVisitor& visitor) override;

    Mesh* GetMesh();
    void SetMesh(std::shared_ptr<Mesh> value);

    int MaterialCount() const { return static_cast<int>(materials.size()); }
    // The shared material at an index; null when there is none.
    Material* SharedMaterial(int index = 0);
    // This renderer's own copy of the material at an index, made on first call; changing it
    // (tiling, colour) changes nothing else that uses the shared one.
    Material* MaterialInstance(int index = 0);
    void SetMaterial(int index, std::shared_ptr<Material> material);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::shared_ptr<Mesh> loadedMesh;
    std::string loadedMeshName;
    std::vector<bool> ownsInstance;
};
