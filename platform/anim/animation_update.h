#pragma once
// Step 7 of the frame, before particles and physics (which then see where the animation put the
// nodes): every Animator on a node active in the hierarchy, in the current scene and among the
// nodes kept across loads, moves on by the frame's game time (the time scale in it) and puts its
// values on its nodes. Each Animator runs in its own guard: one that fails is logged and the others
// play on.

namespace platform {

class App;

void update_animation(App& app);

}  // namespace platform
