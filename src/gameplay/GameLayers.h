#pragma once

// The physics layers the game's content is made on.
namespace GameLayers {

inline constexpr int Default = 0;
// What the aim ray and projectiles pass through: trigger volumes, the shell of a breakable crate
// (enemies break it by walking in; shots must not stop in it).
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Enemy = 8;
inline constexpr int Projectile = 9;
inline constexpr int Debris = 10;  // explosion debris and crate fragments

}  // namespace GameLayers
