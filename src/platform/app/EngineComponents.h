#pragma once

class ComponentRegistry;

// Makes the engine's component types (physics, rendering, interface, audio, animation) known to
// templates by their class names.
void RegisterEngineComponents(ComponentRegistry& registry);
