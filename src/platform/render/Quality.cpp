/*
 * Keeps a fixed table of quality levels and hands out the one chosen by index. The index belongs
 * to each Quality object, while the device limits are one static shared by them all; they are
 * applied only to the copy that Current returns, so the table stays unchanged.
 */
#include "platform/render/Quality.h"

#include <algorithm>

namespace {

struct DeviceLimits {
    int maxMsaaSamples = -1;  // -1: whatever the level asks for
    int maxShadowMapSize = -1;
};

DeviceLimits& Limits() {
    static DeviceLimits limits;
    return limits;
}

}  // namespace

const std::vector<Quality::Level>& Quality::Levels() {
    static const std::vector<Level> levels = {
        {"Low", 512, 0.6f, 0},
        {"Medium", 1024, 0.8f, 0},
        {"High", 2048, 1.0f, 4},
    };
    return levels;
}

int Quality::Count() {
    return static_cast<int>(Levels().size());
}

void Quality::LimitForDevice(int maxMsaaSamples, int maxShadowMapSize) {
    Limits() = {maxMsaaSamples, maxShadowMapSize};
}

void Quality::SetLevel(int newIndex) {
    index = std::clamp(newIndex, 0, Count() - 1);
}

Quality::Level Quality::Current() const {
    const DeviceLimits& limits = Limits();
    Level level = Levels()[static_cast<size_t>(index)];
    // Limits of 0 samples and 1024 texels turn High into a 1024 map without multisampling, while
    // Low keeps its 512.
    if (limits.maxMsaaSamples >= 0) {
        level.msaaSamples = std::min(level.msaaSamples, limits.maxMsaaSamples);
    }
    if (limits.maxShadowMapSize >= 0) {
        level.shadowMapSize = std::min(level.shadowMapSize, limits.maxShadowMapSize);
    }
    return level;
}
