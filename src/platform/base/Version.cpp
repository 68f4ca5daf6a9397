/*
 * Builds the version string on the first call and returns that same string by reference.
 */
#include "platform/base/Version.h"

namespace Version {

const std::string& Text() {
    static const std::string text = STAGESTRIKE_VERSION;
    return text;
}

}  // namespace Version
