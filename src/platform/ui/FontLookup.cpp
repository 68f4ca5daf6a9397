/*
 * Turns a font family and weight into the path of a font file. Find takes fontconfig's answer from
 * Match first, then the caller's fallback path, and writes error only when neither names a regular
 * file. Match reports every kind of failure as an empty string, which is what sends Find on to the
 * fallback.
 */
#include "platform/ui/FontLookup.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <filesystem>

namespace {

// Fontconfig always answers with some font; only one of the family asked for will do, since
// the game relies on its glyph coverage.
std::string Match(const std::string& family, bool bold) {
    if (FcInit() == FcFalse) {
        return {};
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions have to run before FcFontMatch, which expects a pattern already completed
    // by the configuration and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    if (match != nullptr) {
        FcChar8* matchedFamily = nullptr;
        FcChar8* matchedFile = nullptr;
        int weight = 0;
        // The first family name must equal the request, ignoring case. Bold accepts bold or
        // heavier, regular anything lighter than bold. The strings belong to match, so the path is
        // copied before match is destroyed.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch &&
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
            strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0 &&
            (weight >= FC_WEIGHT_BOLD) == bold) {
            file = reinterpret_cast<const char*>(matchedFile);
        }
        FcPatternDestroy(match);
    }
    return file;
}

}  // namespace

namespace FontLookup {

std::string Find(const std::string& family, bool bold, const std::string& fallbackFile,
                 std::string& error) {
    // Taking an error code keeps is_regular_file from throwing; a path that cannot be examined
    // counts as missing.
    std::error_code status;
    if (std::string file = Match(family, bold);
        !file.empty() && std::filesystem::is_regular_file(file, status)) {
        return file;
    }
    if (!fallbackFile.empty() && std::filesystem::is_regular_file(fallbackFile, status)) {
        return fallbackFile;
    }
    error = "no " + family + (bold ? " Bold" : "") + " font: fontconfig knows none and " +
            (fallbackFile.empty() ? std::string("no fallback file is set")
                                  : fallbackFile + " is missing") +
            "; install the fonts-dejavu-core package";
    return {};
}

}  // namespace FontLookup
