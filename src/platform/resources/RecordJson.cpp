/*
 * Turns a record into JSON text and back by passing a writer or a reader through the record's own
 * Fields() list.
 */
#include "platform/resources/RecordJson.h"

#include "platform/base/Log.h"
#include "platform/resources/BoundedJson.h"
#include "platform/resources/JsonFields.h"

namespace RecordJson {

std::string Write(RecordAccess& record) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    JsonFieldWriter writer(json);
    record.Fields(writer);
    return json.dump();
}

bool Read(std::string_view text, RecordAccess& record, std::string_view context) {
    nlohmann::json json = BoundedJson::Parse(text);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error(std::string(context) + ": the stored text is not a JSON object; kept as it was");
        return false;
    }
    JsonFieldReader reader(json);
    record.Fields(reader);
    // Fields may already be filled in when an error shows up here, so false tells the caller to
    // drop the record. Only the first error is logged.
    if (!reader.Errors().empty()) {
        Log::Error(std::string(context) + ": " + reader.Errors().front() + "; kept as it was");
        return false;
    }
    return true;
}

}  // namespace RecordJson
