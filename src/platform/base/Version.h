#pragma once

#include <string>

// The game's release version ("0.1.0"), set once in the build's project line. It heads the log,
// rides on every analytics record and names the build a recorded run came from.
namespace Version {

const std::string& Text();

}  // namespace Version
