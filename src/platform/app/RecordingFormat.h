#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/storage/StoredSettings.h"

// A recorded run as a text file of JSON lines, one object per line, written and flushed as the
// run goes so that a crash keeps every frame up to it. Frame numbers count world frames from 1;
// an input line names the frame whose step first sees it.
//
//   {"recording":"stagestrike","format":1,"version":"0.1.0","build":"<id>","assets":"<hash>",
//    "device":"<uuid>","seed":7,"step":0.016666668,"args":["--autoplay"],"settings":[{"key":"MONEY",
//    "kind":"int","value":20000}]}                                       first line, the header
//   {"frame":12,"type":"down","x":540.0,"y":960.0}     pointer down, move or up (logical pixels)
//   {"frame":80,"type":"key","key":"Escape"}           a key the game acted on
//   {"frame":95,"type":"focus","paused":true}          the game went to the background or back
//   {"frame":120,"type":"digest","value":"<hex>"}      the run's state after that frame
//   {"frame":3400,"type":"end"}                        the last frame; nothing follows
//
// "args" are the options that shape the run besides seed and step (the bot, the level budget,
// the render resolution...); "settings" is the save the run started from.
struct RecordedRun {
    static constexpr int kFormat = 1;

    struct Header {
        std::string version;
        std::string build;
        std::string assets;
        std::string device;  // the device identifier the run had
        uint32_t seed = 0;
        float step = 0.0f;
        std::vector<std::string> args;
        std::vector<StoredSettings::Entry> settings;
    };

    enum class Kind { Down, Move, Up, Key, Focus };
    struct Input {
        uint64_t frame = 0;
        Kind kind = Kind::Move;
        glm::vec2 position{0.0f};  // pointer events
        std::string key;           // SDL's name of the key
        bool paused = false;       // focus
    };

    struct Digest {
        uint64_t frame = 0;
        std::string value;
    };

    Header header;
    std::vector<Input> inputs;         // in frame order
    std::vector<Digest> digests;       // in frame order
    std::optional<uint64_t> endFrame;  // absent when the recorded run stopped without ending

    // The last frame the file speaks of.
    uint64_t LastFrame() const;

    // False with a one-line reason: a missing or unreadable file, a cut-off last line, a header
    // of another format, or a line that is not one of the kinds above.
    static bool Load(const std::string& path, RecordedRun& run, std::string& error);

    // One line each (without the newline), as Load reads them.
    static std::string HeaderLine(const Header& header);
    static std::string InputLine(const Input& input);
    static std::string DigestLine(const Digest& digest);
    static std::string EndLine(uint64_t frame);
};
