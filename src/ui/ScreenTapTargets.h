#pragma once

#include <optional>
#include <string>

#include <glm/vec2.hpp>

class SceneObject;
class World;

// Where a player would tap on the screen on display to move the game on: play on the main menu,
// "NO THANKS" (or, when rewards are taken, the rewarded-video button) on a result screen, a closed
// box and then back on the chest screen, back in the store, okay on the settings popup. The
// autoplay bot presses there through the pointer. Nothing is offered while a screen switches,
// before a screen's intro has settled, while a video or a blocker covers the screen, or during
// play (the HUD is the gameplay bot's).
namespace ScreenTapTargets {

struct Target {
    glm::vec2 position;  // logical pixels from the bottom left
    std::string what;    // the operation the tap leads to, for logs
};

struct Options {
    bool takeRewards = false;  // press the rewarded-video buttons (once per screen)
};

std::optional<Target> Find(World& world, const Options& options);

// Whether the screen on display has already had its rewarded-video button pressed by the bot.
void NoteRewardTried(SceneObject& screen);

// The centre of a widget on the screen, logical pixels; empty when it is not laid out.
std::optional<glm::vec2> Centre(const SceneObject& widget);

}  // namespace ScreenTapTargets
