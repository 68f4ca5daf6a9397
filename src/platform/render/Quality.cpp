#include "platform/render/Quality.h"

#include <algorithm>

namespace {

struct QualityState {
    int index = 2;            // desktops start at the top level until the game chooses
    int maxMsaaSamples = -1;  // -1: whatever the level asks for
    int maxShadowMapSize = -1;
    Quality::Level current;
};

QualityState& State() {
    static QualityState state;
    return state;
}

void Refresh() {
    QualityState& state = State();
    state.current = Quality::Levels()[state.index];
    if (state.maxMsaaSamples >= 0) {
        state.current.msaaSamples = std::min(state.current.msaaSamples, state.maxMsaaSamples);
    }
    if (state.maxShadowMapSize >= 0) {
        state.current.shadowMapSize = std::min(state.current.shadowMapSize, state.maxShadowMapSize);
    }
}

}  // namespace

namespace Quality {

const std::vector<Level>& Levels() {
    static const std::vector<Level> levels = {
        {"Low", 512, 0.6f, 0},
        {"Medium", 1024, 0.8f, 0},
        {"High", 2048, 1.0f, 4},
    };
    return levels;
}

int Count() {
    return static_cast<int>(Levels().size());
}

void SetLevel(int index) {
    State().index = std::clamp(index, 0, Count() - 1);
    Refresh();
}

int LevelIndex() {
    return State().index;
}

void LimitForDevice(int maxMsaaSamples, int maxShadowMapSize) {
    State().maxMsaaSamples = maxMsaaSamples;
    State().maxShadowMapSize = maxShadowMapSize;
    Refresh();
}

const Level& Current() {
    QualityState& state = State();
    if (state.current.name.empty()) {
        Refresh();
    }
    return state.current;
}

}  // namespace Quality
