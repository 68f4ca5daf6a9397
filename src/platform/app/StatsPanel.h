#pragma once

#include <string>

#include "platform/scene/ObjectRef.h"

class SceneObject;
class Text;
class World;

// The statistics panel F3 shows: a dark box in the top left corner over everything else, with
// a few lines of text. It takes no presses, so the game under it plays on as before, and it
// stays through scene changes until it is hidden.
class StatsPanel {
public:
    explicit StatsPanel(World& world);
    ~StatsPanel();
    StatsPanel(const StatsPanel&) = delete;
    StatsPanel& operator=(const StatsPanel&) = delete;

    void SetText(std::string text);

private:
    World& world;
    ObjectRef<SceneObject> root;
    ObjectRef<Text> label;
};
