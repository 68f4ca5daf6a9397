// Stored records come back from disk, where anything may have happened to them: parsing any
// bytes must fail cleanly or give a record that writes back and reads again the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/RecordJson.h"
#include "platform/base/Log.h"

namespace {

struct Item {
    std::string name;
    int32_t price = 0;
    bool owned = false;
    std::vector<float> weights;
    void Fields(FieldVisitor& v) {
        Field(v, "name", name);
        Field(v, "price", price);
        Field(v, "owned", owned);
        Field(v, "weights", weights);
    }
};

struct Catalogue {
    std::string title;
    glm::vec3 offset{0.0f};
    std::vector<Item> items;
    void Fields(FieldVisitor& v) {
        Field(v, "title", title);
        Field(v, "offset", offset);
        Field(v, "items", items);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Catalogue catalogue;
    if (FromJson(text, catalogue)) {
        const std::string written = ToJson(catalogue);
        Catalogue again;
        if (!FromJson(written, again) || ToJson(again) != written) {
            __builtin_trap();
        }
    }
    return 0;
}
