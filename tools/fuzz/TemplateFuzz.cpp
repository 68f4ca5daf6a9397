// Templates are content: a malformed one must give an error and nothing, never a crash, and a
// well-formed one must build and tear down cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/Log.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Fields.h"
#include "platform/resources/Template.h"
#include "platform/scene/CanvasGroup.h"
#include "platform/scene/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fuzzer's own start-up: the one component type the seeds name.
    static const bool ready =
        (Log::SetQuiet(true), ComponentRegistry::Program().Register<CanvasGroup>(), true);
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::shared_ptr<Template> parsed = Template::Parse(text, "Fuzz/Input", &error);
    if (!parsed) {
        return 0;
    }
    World world;
    if (SceneObject* object = parsed->Instantiate(world)) {
        world.Step(0.02f);
        world.Destroy(object);
        world.Step(0.02f);
    }
    return 0;
}
