#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Texture.h"
#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"

// How a surface looks. An asset at assets/<path>.material, a JSON object of the fields below:
//   { "kind": "Lit", "color": "#d0c8b0", "texture": "Pictures/Tiles", "tiling": [4, 4] }
// Materials are shared; a renderer that changes one for itself takes its own instance first
// (MeshRenderer::MaterialInstance).
class Material {
public:
    enum class Kind { Lit, Unlit, Sky, Water };

    Kind kind = Kind::Lit;
    glm::vec4 color{1.0f};         // base colour, multiplied with the texture
    AssetRef<Texture> texture;     // resource path of a picture; none samples white
    glm::vec2 tiling{1.0f, 1.0f};  // texture repeats across the surface's coordinates
    glm::vec2 offset{0.0f, 0.0f};
    glm::vec3 emission{0.0f};  // added light, linear colour
    float opacity = 1.0f;      // below 1 draws blended, after the opaque surfaces
    bool doubleSided = false;
    bool receiveFog = true;

    // Sky: a vertical gradient with a sun disc; the sun lies opposite the light's direction.
    glm::vec4 skyTop{0.25f, 0.45f, 0.85f, 1.0f};
    glm::vec4 skyHorizon{0.75f, 0.85f, 0.95f, 1.0f};
    glm::vec4 skyBottom{0.35f, 0.35f, 0.4f, 1.0f};
    glm::vec4 sunColor{1.0f, 0.95f, 0.8f, 1.0f};
    float sunSize = 0.03f;  // angular radius of the disc, radians

    // Water: a surface moved by travelling waves.
    glm::vec4 deepColor{0.05f, 0.25f, 0.45f, 1.0f};
    float waveHeight = 0.08f;  // world units
    float waveLength = 3.0f;   // world units between crests
    float waveSpeed = 0.6f;    // world units per second

    void Fields(FieldVisitor& visitor);

    static std::shared_ptr<Material> LoadAsset(const std::string& resourcePath);
    static std::shared_ptr<Material> Parse(const std::string& text, const std::string& name,
                                           std::string& error);
    // A plain lit material of one colour, for code that builds objects without assets.
    static std::shared_ptr<Material> Default();

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    bool IsTransparent() const { return opacity < 0.999f; }

private:
    std::string name;
};

STAGESTRIKE_ENUM_NAMES(Material::Kind, "Lit", "Unlit", "Sky", "Water");
