/*
 * Builds materials from JSON text and makes the plain default one. Parse walks the same field list
 * twice, first to gather the member names a file may use, then to fill the values. LoadAsset turns
 * a resource path into a file, hands its text to Parse and afterwards checks the texture, so a
 * missing picture costs the picture and not the material. Parse gives its problem back as a
 * string, and LoadAsset logs it beside the path.
 */
#include "platform/render/Material.h"

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/resources/BoundedJson.h"
#include "platform/resources/JsonFields.h"

// Both passes of Parse run this list, so a member missing here is refused as unknown when a file
// uses it. The name is left out on purpose of that rule: it comes from the caller, not from the
// file.
void Material::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, kind);
    STAGESTRIKE_FIELD(v, color);
    STAGESTRIKE_FIELD(v, texture);
    STAGESTRIKE_FIELD(v, tiling);
    STAGESTRIKE_FIELD(v, offset);
    STAGESTRIKE_FIELD(v, emission);
    STAGESTRIKE_FIELD(v, opacity);
    STAGESTRIKE_FIELD(v, doubleSided);
    STAGESTRIKE_FIELD(v, receiveFog);
    STAGESTRIKE_FIELD(v, skyTop);
    STAGESTRIKE_FIELD(v, skyHorizon);
    STAGESTRIKE_FIELD(v, skyBottom);
    STAGESTRIKE_FIELD(v, sunColor);
    STAGESTRIKE_FIELD(v, sunSize);
    STAGESTRIKE_FIELD(v, deepColor);
    STAGESTRIKE_FIELD(v, waveHeight);
    STAGESTRIKE_FIELD(v, waveLength);
    STAGESTRIKE_FIELD(v, waveSpeed);
}

std::shared_ptr<Material> Material::Parse(const std::string& text, const std::string& name,
                                          std::string& error) {
    const nlohmann::json json = BoundedJson::Parse(text);
    // Parsing without exceptions yields a discarded value for malformed text; a valid array or a
    // bare number is turned away by the second test.
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    // Unknown members are typing mistakes in content; name them rather than ignore them.
    {
        // Every overload notes the name and leaves the value untouched, so the material still
        // holds its defaults when the reading pass begins.
        struct NameCollector final : FieldVisitor {
            std::vector<std::string> names;
            void Add(const char* n) { names.emplace_back(n); }
            void Visit(const char* n, bool&) override { Add(n); }
            void Visit(const char* n, int32_t&) override { Add(n); }
            void Visit(const char* n, float&) override { Add(n); }
            void Visit(const char* n, std::string&) override { Add(n); }
            void Visit(const char* n, glm::vec2&) override { Add(n); }
            void Visit(const char* n, glm::vec3&) override { Add(n); }
            void Visit(const char* n, glm::vec4&) override { Add(n); }
            void VisitEnum(const char* n, int32_t&, std::span<const char* const>) override {
                Add(n);
            }
            void VisitRecord(const char* n, RecordAccess&) override { Add(n); }
            void VisitList(const char* n, ListAccess&) override { Add(n); }
            void VisitReference(const char* n, ReferenceAccess&) override { Add(n); }
        } collector;
        material->Fields(collector);
        for (const auto& [member, value] : json.items()) {
            // The match is exact, case included: "color" is accepted and "Color" is an error.
            if (std::find(collector.names.begin(), collector.names.end(), member) ==
                collector.names.end()) {
                error = "unknown member '" + member + "'";
                return nullptr;
            }
        }
    }
    JsonFieldReader reader(json);
    material->Fields(reader);
    if (!reader.Errors().empty()) {
        // Only the first problem is passed on, and the partly filled material is dropped with the
        // return.
        error = reader.Errors().front();
        return nullptr;
    }
    material->name = name;
    return material;
}

std::shared_ptr<Material> Material::LoadAsset(const std::string& resourcePath) {
    const std::string file = ResourceLoader::FilePath(resourcePath, ".material");
    std::string text;
    if (file.empty() || !ResourceLoader::ReadText(file, text)) {
        Log::Error(resourcePath + ": no material at " + ResourceLoader::Root() + "/" +
                   resourcePath + ".material");
        return nullptr;
    }
    std::string error;
    auto material = Parse(text, resourcePath, error);
    if (!material) {
        Log::Error(resourcePath + ": bad material " + file + ": " + error);
        return nullptr;
    }
    // The path is cleared along with the failed load, so later users meet a material with no
    // texture instead of one whose path yields nothing.
    if (material->texture.IsSet() && material->texture.Get() == nullptr) {
        Log::Error(resourcePath + ": its texture '" + material->texture.path +
                   "' did not load; the surface shows the colour alone");
        material->texture = AssetRef<Texture>();
    }
    return material;
}

std::shared_ptr<Material> Material::Default() {
    // Each call makes a new object, so changing one default material does not alter another.
    auto material = std::make_shared<Material>();
    material->color = {0.8f, 0.8f, 0.8f, 1.0f};
    material->name = "Default";
    return material;
}
