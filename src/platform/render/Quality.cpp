#include "platform/render/Quality.h"

#include <algorithm>

namespace {

int& CurrentIndex() {
    static int index = 2;  // desktops start at the top level until the game chooses
    return index;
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
    CurrentIndex() = std::clamp(index, 0, Count() - 1);
}

int LevelIndex() {
    return CurrentIndex();
}

const Level& Current() {
    return Levels()[CurrentIndex()];
}

}  // namespace Quality
