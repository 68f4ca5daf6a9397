#pragma once

class DebugLines;

// The game's part of the debug view: each stage's waypoints (yellow, the active stage's
// brighter) with the line from where the character stands at that stage to each of its enemies
// (orange), the walk still ahead of the character (cyan), the aim ray (red) and each standing
// enemy's reach around it (magenta).
namespace GameplayDebugDraw {

void Draw(DebugLines& lines);

}  // namespace GameplayDebugDraw
