#pragma once

// The system's Back: the Back key of a phone, Escape on a desktop. Like the pointer's edges, a
// press belongs to the world frame in which it is first read, so a press between two frames is
// seen exactly once.
namespace BackKey {

// A Back press arrived since the previous frame.
bool WentDown();

// From the window's key events, and for tests and the bot.
void Inject();

// Forgets a press not yet read (a new scene, a test).
void Reset();

}  // namespace BackKey
