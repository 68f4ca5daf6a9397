/*
 * Turns JSON text into a tree of TemplateNode values and builds scene objects from that tree.
 * Parsing stops at the first problem, while building gathers its problems, and a single one
 * discards the whole result. A Builder serves one instantiation: it creates objects with their
 * hooks suspended, fills in component fields and sets references aside until the tree is complete.
 * Build then resolves the references, places the root and resumes the hooks. Nested templates come
 * from the ResourceLoader cache and go through the same recursion.
 */
#include "platform/resources/Template.h"

#include <cmath>
#include <set>

#include "platform/base/Log.h"
#include "platform/resources/BoundedJson.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/JsonFields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/TemplateNode.h"
#include "platform/scene/World.h"

namespace {

// Counts templates inside templates along one branch, not children inside a node. The outermost
// template is at depth 0, so 16 can nest below it and the 17th is refused.
constexpr int kMaxNesting = 16;
// The nesting limit bounds depth, not breadth: a prop holding three copies of itself would
// still make 3^16 objects. No asset comes near this many objects in one instantiation.
constexpr int kMostObjects = 10000;

// ---- Parsing: JSON text to plain nodes, with every shape checked ----

bool ReadVector(const nlohmann::json& value, glm::vec3& out) {
    // The loop writes to out as it goes, so after a false return out may be half filled and must
    // not be used.
    if (!value.is_array() || value.size() != 3) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        // Infinities (1e999, or past a float's range) would spread through the transforms.
        if (!value[i].is_number() || !std::isfinite(value[i].get<float>())) {
            return false;
        }
        out[i] = value[i].get<float>();
    }
    return true;
}

// Fills node from one JSON object and calls itself for the children. The where text grows on the
// way down, as in "root.children[0].components[2]", so a message names the exact spot. On false,
// error is set and node may be partly filled, so callers drop it. A member missing from the JSON
// stays unset in node, which Builder relies on to tell "not given" from a given value.
bool ParseNode(const nlohmann::json& json, const std::string& where, TemplateNode& node,
               std::string& error) {
    if (!json.is_object()) {
        error = where + ": a node must be a JSON object";
        return false;
    }
    static const std::set<std::string> kKeys = {"name",     "active",   "layer",      "position",
                                                "rotation", "scale",    "components", "children",
                                                "template", "overrides"};
    // Unknown members are refused so that a misspelt "postion" fails the template instead of being
    // silently ignored.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!kKeys.contains(it.key())) {
            error = where + ": unknown member '" + it.key() + "'";
            return false;
        }
    }
    auto fail = [&](const std::string& what) {
        error = where + ": " + what;
        return false;
    };
    if (auto it = json.find("name"); it != json.end()) {
        if (!it->is_string()) {
            return fail("name must be a string");
        }
        node.name = it->get<std::string>();
    }
    if (auto it = json.find("active"); it != json.end()) {
        if (!it->is_boolean()) {
            return fail("active must be true or false");
        }
        node.active = it->get<bool>();
    }
    if (auto it = json.find("layer"); it != json.end()) {
        // The type test has to come first, since get<int>() throws on a value such as a string.
        if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 31) {
            return fail("layer must be an integer from 0 to 31");
        }
        node.layer = it->get<int>();
    }
    for (const char* key : {"position", "rotation", "scale"}) {
        if (auto it = json.find(key); it != json.end()) {
            glm::vec3 value;
            if (!ReadVector(*it, value)) {
                return fail(std::string(key) + " must be [x, y, z] of finite numbers");
            }
            // The three vectors share one check and differ only in their target. The rotation is
            // kept as the angles written in the text, which Builder passes to SetLocalEulerAngles.
            std::string k = key;
            (k == "position"   ? node.position
             : k == "rotation" ? node.rotation
                               : node.scale) = value;
        }
    }
    // Has to be read before the overrides below, which are accepted only when nestedTemplate is
    // already set. The order of the members in the text itself does not matter, as they are looked
    // up by name.
    if (auto it = json.find("template"); it != json.end()) {
        if (!it->is_string() || it->get<std::string>().empty()) {
            return fail("template must be a resource path");
        }
        node.nestedTemplate = it->get<std::string>();
    }
    if (auto it = json.find("components"); it != json.end()) {
        if (!it->is_array()) {
            return fail("components must be an array");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& spec = (*it)[i];
            const std::string at = where + ".components[" + std::to_string(i) + "]";
            if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string()) {
                error = at + ": a component needs a \"type\" string";
                return false;
            }
            TemplateNode::ComponentSpec component;
            component.type = spec["type"].get<std::string>();
            // Component types must be registered before the first template using them is loaded. A
            // template parsed too early fails here, and ResourceLoader remembers that failure
            // until its cache is cleared.
            if (!ComponentRegistry::Program().Has(component.type)) {
                error = at + ": unknown component type '" + component.type + "'";
                return false;
            }
            if (spec.contains("enabled")) {
                if (!spec["enabled"].is_boolean()) {
                    error = at + ": enabled must be true or false";
                    return false;
                }
                component.enabled = spec["enabled"].get<bool>();
            }
            if (spec.contains("fields")) {
                // Only the outer shape is checked here. The fields stay as JSON until ApplyFields
                // has a real component to compare their names and types with.
                if (!spec["fields"].is_object()) {
                    error = at + ": fields must be an object";
                    return false;
                }
                component.fields = spec["fields"];
            }
            node.components.push_back(std::move(component));
        }
    }
    if (auto it = json.find("overrides"); it != json.end()) {
        if (!it->is_array() || node.nestedTemplate.empty()) {
            return fail("overrides must be an array, on a node with a template");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& entry = (*it)[i];
            const std::string at = where + ".overrides[" + std::to_string(i) + "]";
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string() ||
                (entry.contains("path") && !entry["path"].is_string()) ||
                (entry.contains("fields") && !entry["fields"].is_object())) {
                error = at + ": an override needs \"type\", and optionally \"path\" and \"fields\"";
                return false;
            }
            TemplateNode::Override override;
            override.type = entry["type"].get<std::string>();
            // Without a path, the override is looked up with Find(".") on the nested template's
            // root object.
            override.path = entry.value("path", std::string("."));
            if (entry.contains("fields")) {
                override.fields = entry["fields"];
            }
            node.overrides.push_back(std::move(override));
        }
    }
    if (auto it = json.find("children"); it != json.end()) {
        if (!it->is_array()) {
            return fail("children must be an array");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            TemplateNode child;
            // The message from a child already carries its full place, so it goes up unchanged.
            if (!ParseNode((*it)[i], where + ".children[" + std::to_string(i) + "]", child,
                           error)) {
                return false;
            }
            node.children.push_back(std::move(child));
        }
    }
    return true;
}

// ---- Building: nodes to objects ----

// Lists the names a component declares, to catch misspelt fields in templates.
class FieldNames final : public FieldVisitor {
public:
    // Running a component's Fields() with this visitor only collects names; the values passed in
    // are neither read nor changed.
    std::set<std::string> names;
    void Visit(const char* n, bool&) override { names.insert(n); }
    void Visit(const char* n, int32_t&) override { names.insert(n); }
    void Visit(const char* n, float&) override { names.insert(n); }
    void Visit(const char* n, std::string&) override { names.insert(n); }
    void Visit(const char* n, glm::vec2&) override { names.insert(n); }
    void Visit(const char* n, glm::vec3&) override { names.insert(n); }
    void Visit(const char* n, glm::vec4&) override { names.insert(n); }
    void VisitEnum(const char* n, int32_t&, std::span<const char* const>) override {
        names.insert(n);
    }
    // Records and lists add their own name and are not entered, so the set holds top-level field
    // names only.
    void VisitRecord(const char* n, RecordAccess&) override { names.insert(n); }
    void VisitList(const char* n, ListAccess&) override { names.insert(n); }
    void VisitReference(const char* n, ReferenceAccess&) override { names.insert(n); }
};

// Builds the objects of one instantiation. Node can return an object although some of its
// components, fields or children failed, so the caller must run ResolveReferences and then look at
// errors before using the result.
class Builder {
public:
    explicit Builder(World& world) : world(world) {}

    // Builds node and what lies below it under parent. The scope is the object from which
    // reference paths are looked up; null means that this node is the root of a template and
    // becomes the scope for its descendants. Null is returned when the node's own object cannot be
    // made, whereas a failed child shows only in errors.
    SceneObject* Node(const TemplateNode& node, const std::string& where, SceneObject* parent,
                      SceneObject* scope) {
        SceneObject* object = nullptr;
        // Once the object limit is passed, the remaining nodes end here, so the limit is reported
        // once and not for every node left.
        if (tooMany) {
            return nullptr;
        }
        if (!node.nestedTemplate.empty()) {
            if (depth >= kMaxNesting) {
                errors.push_back(where + ": templates nest more than " +
                                 std::to_string(kMaxNesting) + " deep; does one contain itself?");
                return nullptr;
            }
            std::shared_ptr<Template> nested = ResourceLoader::Load<Template>(node.nestedTemplate);
            if (!nested) {
                errors.push_back(where + ": the nested template " + node.nestedTemplate +
                                 " could not be loaded");
                return nullptr;
            }
            ++depth;
            // The null scope makes the nested root its own scope, so paths written in the nested
            // template resolve inside it wherever it is placed. Its messages start with its own
            // path, which points to the right asset.
            object = Node(nested->Root(), nested->Path(), parent, nullptr);
            // Taken back before the siblings are built, so two templates side by side start from
            // the same depth.
            --depth;
            if (object == nullptr) {
                return nullptr;
            }
            // Overrides are written in the outer template, so the references they set are looked
            // up from the outer scope and not from the nested root.
            SceneObject* outerScope = scope != nullptr ? scope : object;
            // Runs after the nested template has set its own values, so a plain field given here
            // wins. A bad override is noted and skipped, and the others are still tried.
            for (const TemplateNode::Override& override : node.overrides) {
                SceneObject* target = object->Find(override.path);
                Component* component =
                    target != nullptr ? FindByType(*target, override.type) : nullptr;
                if (component == nullptr) {
                    errors.push_back(where + ": override of " + override.type + " at '" +
                                     override.path + "': no such component in " +
                                     node.nestedTemplate);
                    continue;
                }
                ApplyFields(*component, override.fields, outerScope, where);
            }
        } else {
            // A node with a nested template is not counted itself, as it takes over the object
            // made for the nested root. The 10000th object is still created; the next one sets
            // tooMany.
            if (++created > kMostObjects) {
                tooMany = true;
                errors.push_back(where + ": one instantiation would make more than " +
                                 std::to_string(kMostObjects) +
                                 " objects; does a template hold copies of itself?");
                return nullptr;
            }
            object = &world.CreateObject(node.name.value_or("Object"), parent);
            // Hooks stay suspended until Build resumes them on the finished root; otherwise they
            // could run on components whose fields and references are not yet set.
            world.SuspendHooks(*object);
        }
        SceneObject* ownScope = scope != nullptr ? scope : object;

        // On a node with a nested template, these settings go over what the nested root already
        // has, and unset ones leave it alone. If the nested root has scale [2, 2, 2] and this node
        // gives only a position, the scale stays 2.
        if (node.name) {
            object->SetName(*node.name);
        }
        if (node.active) {
            object->SetActive(*node.active);
        }
        if (node.layer) {
            object->SetLayer(*node.layer);
        }
        if (node.position) {
            object->SetLocalPosition(*node.position);
        }
        if (node.rotation) {
            object->SetLocalEulerAngles(*node.rotation);
        }
        if (node.scale) {
            object->SetLocalScale(*node.scale);
        }
        for (size_t i = 0; i < node.components.size(); ++i) {
            const TemplateNode::ComponentSpec& spec = node.components[i];
            // This local hides the object counter of the same name, so the counter cannot be
            // reached by its plain name inside the loop.
            std::unique_ptr<Component> created = ComponentRegistry::Program().Create(spec.type);
            if (!created) {
                errors.push_back(where + ": unknown component type '" + spec.type + "'");
                continue;
            }
            // Ownership passes to the object here; after the move, only the returned reference may
            // be used.
            Component& component = object->AddComponent(std::move(created));
            component.SetEnabled(spec.enabled);
            ApplyFields(component, spec.fields, ownScope,
                        where + ".components[" + std::to_string(i) + "]");
        }
        for (size_t i = 0; i < node.children.size(); ++i) {
            // The result is not checked: a failed child has left an error, the siblings are still
            // built so that their problems are reported too, and Build then discards the whole
            // tree.
            Node(node.children[i], where + ".children[" + std::to_string(i) + "]", object,
                 ownScope);
        }
        return object;
    }

    // Must run after the outermost Node has returned, because a field may name an object that is
    // built later than the component holding it. Each path is looked up from the scope saved with
    // it, and a target without the wanted type is an error too.
    void ResolveReferences() {
        for (const Pending& pending : references) {
            SceneObject* target = pending.scope->Find(pending.path);
            if (target == nullptr) {
                errors.push_back(pending.where + ": no object at '" + pending.path + "'");
            } else if (!pending.access->Assign(target)) {
                errors.push_back(pending.where + ": the object at '" + pending.path + "' has no " +
                                 pending.access->WantedType());
            }
        }
        references.clear();
    }

    std::vector<std::string> errors;

private:
    // A reference field waiting for its target. The scope is a plain pointer, so the tree must
    // stay alive until ResolveReferences is done. The access is an owned clone, because the one
    // passed to the reader's callback need not outlive that call.
    struct Pending {
        SceneObject* scope;
        std::string path;
        std::unique_ptr<ReferenceAccess> access;
        std::string where;
    };

    // Returns the first component whose type name matches exactly. If an object has two of the
    // same type, an override reaches the first one.
    static Component* FindByType(SceneObject& object, const std::string& type) {
        for (const auto& component : object.Components()) {
            if (component->TypeName() == type) {
                return component.get();
            }
        }
        return nullptr;
    }

    // Passes over the component's Fields() twice: once to collect the declared names, so that
    // unknown members can be reported, and once to read the values. Problems are added to errors
    // and do not stop the reading, so one attempt can show several mistakes.
    void ApplyFields(Component& component, const nlohmann::json& fields, SceneObject* scope,
                     const std::string& where) {
        FieldNames declared;
        component.Fields(declared);
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (!declared.names.contains(it.key())) {
                errors.push_back(where + ": " + std::string(component.TypeName()) +
                                 " has no field '" + it.key() + "'");
            }
        }
        JsonFieldReader reader(fields, [&](const std::string& field, const std::string& path,
                                           ReferenceAccess& access) {
            // An empty path clears the reference at once. Any other path is queued, as its target
            // may not have been built yet.
            if (path.empty()) {
                access.Assign(nullptr);
            } else {
                references.push_back({scope, path, access.Clone(), where + ": field " + field});
            }
        });
        component.Fields(reader);
        for (const std::string& error : reader.Errors()) {
            errors.push_back(where + ": " + std::string(component.TypeName()) + " " + error);
        }
    }

    World& world;
    std::vector<Pending> references;
    // The depth rises and falls with the branch being built, while created only grows over the
    // whole instantiation, nested templates included. Once set, tooMany stays set.
    int depth = 0;
    int created = 0;
    bool tooMany = false;
};

}  // namespace

Template::Template() : root(std::make_unique<TemplateNode>()) {}

// Defined here because deleting the root through its unique_ptr needs the complete TemplateNode
// type.
Template::~Template() = default;

// Returns null for bad text and, when error is given, puts the first problem there, whether it
// came from the JSON syntax or from ParseNode. The path is only stored with the result; nothing is
// read from it here.
std::shared_ptr<Template> Template::Parse(const std::string& text, const std::string& path,
                                          std::string* error) {
    std::string problem;
    nlohmann::json json = BoundedJson::Parse(text, &problem);
    if (!json.is_discarded()) {
        auto parsed = std::make_shared<Template>();
        parsed->path = path;
        if (ParseNode(json, "root", *parsed->root, problem)) {
            return parsed;
        }
    }
    if (error != nullptr) {
        *error = problem;
    }
    return nullptr;
}

// ResourceLoader::Load calls this and remembers a null result, so a broken template is logged once
// and not at every request. Nested templates are not loaded here but when an instantiation reaches
// them, so a missing one shows up only then.
std::shared_ptr<Template> Template::LoadAsset(const std::string& resourcePath) {
    const std::string file = ResourceLoader::FilePath(resourcePath, ".json");
    if (file.empty()) {
        Log::Error(resourcePath + ": not a resource path inside the asset folder");
        return nullptr;
    }
    std::string text;
    if (!ResourceLoader::ReadText(file, text)) {
        Log::Error(resourcePath + ": no template at " + file);
        return nullptr;
    }
    std::string error;
    std::shared_ptr<Template> parsed = Parse(text, resourcePath, &error);
    if (!parsed) {
        Log::Error(resourcePath + ": " + error);
    }
    return parsed;
}

SceneObject* Template::Instantiate(World& world, SceneObject* parent) const {
    return Build(world, parent, nullptr, nullptr);
}

SceneObject* Template::Instantiate(World& world, const glm::vec3& position,
                                   const glm::quat& rotation, SceneObject* parent) const {
    return Build(world, parent, &position, &rotation);
}

// All or nothing: the caller gets a complete object with its hooks resumed, or null with the
// reasons logged. Even one misspelt field name deep in a nested template is enough for null.
SceneObject* Template::Build(World& world, SceneObject* parent, const glm::vec3* position,
                             const glm::quat* rotation) const {
    Builder builder(world);
    SceneObject* object = builder.Node(*root, "root", parent, nullptr);
    if (object != nullptr) {
        builder.ResolveReferences();
    }
    if (object == nullptr || !builder.errors.empty()) {
        for (const std::string& error : builder.errors) {
            Log::Error(path + ": " + error);
        }
        // A null object means that nothing was created, since the outermost node can fail only
        // before its CreateObject call. In the other case, the tree built so far has to be
        // removed.
        if (object != nullptr) {
            world.DiscardNow(*object);
        }
        return nullptr;
    }
    // Replaces the placement given by the template's root node, and comes before the hooks resume
    // so that they find the object in its final place.
    if (position != nullptr) {
        object->SetPosition(*position);
    }
    if (rotation != nullptr) {
        object->SetRotation(*rotation);
    }
    world.ResumeHooks(*object);
    return object;
}

// Makes a loose component with the template's values, without a world or an object. Only the root
// node's own components are looked at, not those of its children or of a nested template.
std::unique_ptr<Component> Template::DescribeRootComponentWhere(
    const std::function<bool(const Component&)>& wanted) const {
    for (const TemplateNode::ComponentSpec& spec : root->components) {
        std::unique_ptr<Component> component = ComponentRegistry::Program().Create(spec.type);
        // The question is asked before the fields are read, so wanted can judge the component's
        // type but not the values the template gives it.
        if (component == nullptr || !wanted(*component)) {
            continue;
        }
        // There are no objects to look up here, so the callback ignores references and leaves them
        // as the component was created with.
        JsonFieldReader reader(spec.fields,
                               [](const std::string&, const std::string&, ReferenceAccess&) {});
        component->Fields(reader);
        return component;
    }
    return nullptr;
}

SceneObject* InstantiateTemplate(World& world, const std::string& resourcePath,
                                 SceneObject* parent) {
    // The shared pointer keeps the template alive during the call, even if the cache is cleared
    // meanwhile.
    std::shared_ptr<Template> loaded = ResourceLoader::Load<Template>(resourcePath);
    return loaded ? loaded->Instantiate(world, parent) : nullptr;
}

SceneObject* InstantiateTemplate(World& world, const std::string& resourcePath,
                                 const glm::vec3& position, const glm::quat& rotation,
                                 SceneObject* parent) {
    std::shared_ptr<Template> loaded = ResourceLoader::Load<Template>(resourcePath);
    return loaded ? loaded->Instantiate(world, position, rotation, parent) : nullptr;
}
