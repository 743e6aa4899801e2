#pragma once
// Step 7 of the frame: the particles of every emitter fly by the frame's game time (none while
// time is held), and those that reach a collider stop there and tell its node.

namespace platform {

class App;

// Each emitter in tree order (the current scene's, then those kept across loads); the
// particle-hit hooks are sent after all have moved, one for each pair of emitter and collider
// node that met in this frame, in the order they met.
void update_particles(App& app);

}  // namespace platform
