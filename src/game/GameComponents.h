#pragma once

class ComponentRegistry;

// Makes the game's component types known to templates by their class names. The engine's are
// registered separately (RegisterEngineComponents).
void RegisterGameComponents(ComponentRegistry& registry);
