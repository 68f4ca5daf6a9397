#include "platform/app/RecordingFormat.h"
#include "platform/app/StoredEntryJson.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// These words are the "type" values ParseLine accepts, so a new kind needs an entry here, a branch
// there and a case in InputLine. The return after the switch is reached only by a value outside
// the enum.
const char* KindName(RecordedRun::Kind kind) {
    switch (kind) {
        case RecordedRun::Kind::Down:
            return "down";
        case RecordedRun::Kind::Move:
            return "move";
        case RecordedRun::Kind::Up:
            return "up";
        case RecordedRun::Kind::Key:
            return "key";
        case RecordedRun::Kind::Focus:
            return "focus";
    }
    return "move";
}

// The presence test has to come first: on a const object, operator[] with a missing key is
// undefined behaviour instead of giving null.
bool IsString(const Json& object, const char* member) {
    return object.contains(member) && object[member].is_string();
}

// A NaN or infinity is dumped by the JSON library as null, which is not a number, so such a value
// is refused when it is read back.
bool IsFiniteNumber(const Json& object, const char* member) {
    return object.contains(member) && object[member].is_number() &&
           std::isfinite(object[member].get<double>());
}

// Appends entries as it goes, so after a false return out may hold the ones before the bad item;
// Load then fails as a whole.
bool ParseSettings(const Json& list, std::vector<StoredSettings::Entry>& out) {
    if (!list.is_array()) {
        return false;
    }
    for (const Json& item : list) {
        if (!item.is_object() || !IsString(item, "key") || !IsString(item, "kind") ||
            !item.contains("value")) {
            return false;
        }
        StoredSettings::Entry entry{item["key"].get<std::string>(), false, 0, {}};
        const std::string kind = item["kind"].get<std::string>();
        // The stated kind and the JSON type must agree: "int" with the text "5" or with 5.0 falls
        // through to the refusal.
        if (kind == "int" && item["value"].is_number_integer()) {
            const int64_t value = item["value"].get<int64_t>();
            // Read as 64 bits first so that the range can be tested before narrowing: 3000000000
            // is refused, not wrapped to a negative amount.
            if (value < INT32_MIN || value > INT32_MAX) {
                return false;
            }
            entry.isInt = true;
            entry.intValue = static_cast<int32_t>(value);
        } else if (kind == "string" && item["value"].is_string()) {
            entry.textValue = item["value"].get<std::string>();
        } else {
            return false;
        }
        out.push_back(std::move(entry));
    }
    return true;
}

// The header's own problems; empty when it reads.
std::string ParseHeader(const Json& line, RecordedRun::Header& header) {
    if (!line.is_object() || !IsString(line, "recording") ||
        line["recording"].get<std::string>() != "stagestrike") {
        return "the first line is not the header of a stagestrike recording";
    }
    if (!line.contains("format") || !line["format"].is_number_integer()) {
        return "the header names no format";
    }
    // Tested before the other members, so that a recording in another format is reported as such
    // and not as a header that lacks something.
    if (const int64_t format = line["format"].get<int64_t>(); format != RecordedRun::kFormat) {
        return "it is in format " + std::to_string(format) + "; this build reads format " +
               std::to_string(RecordedRun::kFormat);
    }
    // One message covers this whole group. The seed must be a non-negative integer that fits 32
    // bits, so -7, 7.0 and 4294967296 are refused; args and settings are only looked at closely
    // further down.
    if (!IsString(line, "version") || !IsString(line, "build") || !IsString(line, "assets") ||
        !IsString(line, "device") || !line.contains("seed") || !line["seed"].is_number_unsigned() ||
        line["seed"].get<uint64_t>() > UINT32_MAX || !IsFiniteNumber(line, "step") ||
        !line.contains("args") || !line["args"].is_array() || !line.contains("settings")) {
        return "the header lacks one of version, build, assets, device, seed, step, args, settings";
    }
    header.version = line["version"].get<std::string>();
    header.build = line["build"].get<std::string>();
    header.assets = line["assets"].get<std::string>();
    header.device = line["device"].get<std::string>();
    header.seed = static_cast<uint32_t>(line["seed"].get<uint64_t>());
    header.step = line["step"].get<float>();
    // Tested on the float, after the conversion from double: a tiny step such as 1e-60 has become
    // 0 by now and is refused. A sixtieth of a second, about 0.0167, passes.
    if (!(header.step > 0.0f && header.step <= 1.0f)) {
        return "the header's step is not a frame time (0 < step <= 1)";
    }
    for (const Json& arg : line["args"]) {
        if (!arg.is_string()) {
            return "the header's args are not all texts";
        }
        header.args.push_back(arg.get<std::string>());
    }
    if (!ParseSettings(line["settings"], header.settings)) {
        return "the header's settings are not a list of {key, kind, value}";
    }
    return {};
}

// A line after the header; empty when it reads.
std::string ParseLine(const Json& line, uint64_t previousFrame, RecordedRun& run) {
    if (!line.is_object() || !line.contains("frame") || !line["frame"].is_number_unsigned() ||
        !IsString(line, "type")) {
        return "it is not an object with a frame and a type";
    }
    const uint64_t frame = line["frame"].get<uint64_t>();
    // Equal frames are fine, as several inputs and a digest can share one. After a line for frame
    // 80, 80 and 95 pass and 79 is refused. This check is what keeps inputs and digests in frame
    // order, which InputReplay and LastFrame rely on.
    if (frame == 0 || frame < previousFrame) {
        return "its frame " + std::to_string(frame) + " comes before the line above";
    }
    const std::string type = line["type"].get<std::string>();
    RecordedRun::Input input;
    input.frame = frame;
    if (type == "down" || type == "move" || type == "up") {
        if (!IsFiniteNumber(line, "x") || !IsFiniteNumber(line, "y")) {
            return "a pointer line needs x and y";
        }
        input.kind = type == "down"   ? RecordedRun::Kind::Down
                     : type == "move" ? RecordedRun::Kind::Move
                                      : RecordedRun::Kind::Up;
        input.position = {line["x"].get<float>(), line["y"].get<float>()};
    } else if (type == "key") {
        if (!IsString(line, "key") || line["key"].get<std::string>().empty()) {
            return "a key line needs the key's name";
        }
        input.kind = RecordedRun::Kind::Key;
        input.key = line["key"].get<std::string>();
    } else if (type == "focus") {
        if (!line.contains("paused") || !line["paused"].is_boolean()) {
            return "a focus line needs paused true or false";
        }
        input.kind = RecordedRun::Kind::Focus;
        input.paused = line["paused"].get<bool>();
    } else if (type == "digest") {
        if (!IsString(line, "value")) {
            return "a digest line needs its value";
        }
        // Digest and end lines return from their branches, because only pointer, key and focus
        // lines belong in the inputs list filled at the bottom.
        run.digests.push_back({frame, line["value"].get<std::string>()});
        return {};
    } else if (type == "end") {
        run.endFrame = frame;
        return {};
    } else {
        return "'" + type + "' is not a kind of line";
    }
    run.inputs.push_back(std::move(input));
    return {};
}

}  // namespace

uint64_t RecordedRun::LastFrame() const {
    // The end line is decisive when there is one. Otherwise the later of the last input and the
    // last digest counts: an input at 130 after a digest at 120 gives 130, and a run with neither
    // gives 0.
    if (endFrame) {
        return *endFrame;
    }
    uint64_t last = 0;
    if (!inputs.empty()) {
        last = inputs.back().frame;
    }
    if (!digests.empty()) {
        last = std::max(last, digests.back().frame);
    }
    return last;
}

bool RecordedRun::Load(const std::string& path, RecordedRun& run, std::string& error) {
    // Starts from an empty run, so nothing of an earlier load remains. After a failure run may be
    // partly filled, so its contents mean something only when Load returns true.
    run = RecordedRun{};
    std::error_code status;
    // The overload with an error code reports file system errors through status instead of
    // throwing, so a path that cannot be examined ends up as a message too.
    if (!std::filesystem::exists(path, status)) {
        error = "there is no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(path, status)) {
        error = "it is not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "it cannot be opened for reading";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "it cannot be read";
        return false;
    }
    const std::string text = buffer.str();
    if (text.empty()) {
        error = "it is empty";
        return false;
    }
    // The recorder ends each line with a newline, so a missing one means that the last write was
    // cut short. A recording that stopped between two lines passes here and is recognisable by its
    // absent endFrame.
    if (text.back() != '\n') {
        error = "its last line is cut off (the file is truncated)";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    size_t number = 0;
    uint64_t previousFrame = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The false argument turns parse exceptions off; bad text, an empty line included, gives a
        // discarded value that is tested next.
        const Json parsed = Json::parse(line, nullptr, false);
        if (parsed.is_discarded()) {
            error = "line " + std::to_string(number) + " is not JSON";
            return false;
        }
        if (number == 1) {
            if (std::string problem = ParseHeader(parsed, run.header); !problem.empty()) {
                error = problem;
                return false;
            }
            continue;
        }
        // Checked before the line is parsed further, so even a well-formed digest after the end
        // line makes the file invalid.
        if (run.endFrame) {
            error = "line " + std::to_string(number) + " follows the end line";
            return false;
        }
        if (std::string problem = ParseLine(parsed, previousFrame, run); !problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        // ParseLine has just confirmed that the frame is there and unsigned, so it can be read
        // without another test.
        previousFrame = parsed["frame"].get<uint64_t>();
    }
    return true;
}

std::string RecordedRun::HeaderLine(const Header& header) {
    // The ordered JSON type keeps members in the order they are set, so the marker and the format
    // stand at the front of the line.
    Json line;
    line["recording"] = "stagestrike";
    line["format"] = kFormat;
    line["version"] = header.version;
    line["build"] = header.build;
    line["assets"] = header.assets;
    line["device"] = header.device;
    line["seed"] = header.seed;
    line["step"] = header.step;
    line["args"] = header.args;
    Json settings = Json::array();
    for (const StoredSettings::Entry& entry : header.settings) {
        settings.push_back(StoredEntryJson(entry));
    }
    line["settings"] = std::move(settings);
    // An indent of -1 keeps everything on one line, which Load needs. Arguments and settings can
    // contain bytes that are not valid UTF-8; the replace handler writes a replacement character
    // for them where the default would throw.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string RecordedRun::InputLine(const Input& input) {
    Json line;
    line["frame"] = input.frame;
    line["type"] = KindName(input.kind);
    // Only the members that belong to the kind are written, the same ones ParseLine demands for
    // it: x and y, key, or paused.
    switch (input.kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
            line["x"] = input.position.x;
            line["y"] = input.position.y;
            break;
        case Kind::Key:
            line["key"] = input.key;
            break;
        case Kind::Focus:
            line["paused"] = input.paused;
            break;
    }
    return line.dump();
}

std::string RecordedRun::DigestLine(const Digest& digest) {
    Json line;
    line["frame"] = digest.frame;
    line["type"] = "digest";
    line["value"] = digest.value;
    return line.dump();
}

std::string RecordedRun::EndLine(uint64_t frame) {
    Json line;
    line["frame"] = frame;
    line["type"] = "end";
    return line.dump();
}
