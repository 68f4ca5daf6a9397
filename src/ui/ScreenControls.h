#pragma once

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "platform/scene/ObjectRef.h"
#include "platform/scene/TimedRoutine.h"

class World;

class Component;
class Text;
class Weapon;

// Small pieces every screen shares.
namespace ScreenControls {

// The weapon of the level being played: the weapon component of the game's current weapon
// object, looked up afresh at each use; null between levels.
Weapon* CurrentWeapon();

// The player's control is one pair of switches, the aim and the live weapon, always set together.
void SetPlayerControl(bool active);

// Whether a level is being played: the gameplay HUD is the screen on display, no switch away
// from it is under way, and the level has not ended.
bool PlayIsLive();

// The chest keys the player holds, as stored (0 to 3).
int32_t StoredKeys(World& world);

// Writes a label when it is there; a screen without one of its labels still works.
void SetLabel(const ObjectRef<Text>& label, const std::string& text);

// Asks the screen manager for a screen by its number.
void RequestScreen(int index);

// Clears the level and builds the current one again behind the screen on display: the game's
// EnriovnmentClear, then its GameSetup, each run to its end on the caller's owner.
TimedRoutine RebuildLevel();

// Opens a web address. When it cannot be opened (refused, or no program to open it with) the
// notice label shows for a few seconds instead, so a tap never seems to do nothing; the routine
// that hides it again belongs to the screen.
void OpenLinkOrNotify(Component& screen, const std::string& address, const ObjectRef<Text>& notice);

// A number as a countdown shows it: whole, rounded half away from zero, never "-0".
std::string WholeSeconds(float seconds);

}  // namespace ScreenControls
