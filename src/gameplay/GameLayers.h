#pragma once

// The physics layers the game's content is made on. The content generator reads its layer
// numbers from this file (tools/content/common.py), so keep each as one line of the form
// `inline constexpr int Name = number;`.
namespace GameLayers {

inline constexpr int Default = 0;
// What the aim ray and projectiles pass through: trigger volumes, the shell of a breakable crate
// (enemies break it by walking in; shots must not stop in it).
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Enemy = 8;
inline constexpr int Projectile = 9;
inline constexpr int Debris = 10;  // explosion debris and crate fragments

}  // namespace GameLayers
