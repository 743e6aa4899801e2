#pragma once
// What one frame draws, gathered once from the scenes' component indices instead of walking the
// tree for each camera: the active cameras in drawing order, the active meshes (the dots apart) and world
// texts with their world matrices and layers, and the emitters that have particles out. The pointers hold until nodes are destroyed at the end of
// the frame, so the list is gathered anew for each frame drawn.

#include <vector>

#include "platform/core/math.h"

namespace platform {

class App;
class Camera;
class MeshRenderer;
class ParticleEmitter;
class WorldText;

struct RenderList {
  struct Mesh {
    const MeshRenderer* renderer;
    Mat4 world;
    int layer;
  };
  // By rising depth; cameras of one depth in tree order, the current scene's first.
  std::vector<const Camera*> cameras;
  struct Text {
    const WorldText* text;
    Mat4 world;
    int layer;
  };
  // In tree order, the current scene's first, then the scene kept across loads; all but the dots.
  std::vector<Mesh> meshes;
  // The mesh renderers of `Primitive::dot`, in the same order: drawn together.
  std::vector<Mesh> dots;
  // Those with something to show, in the same order.
  std::vector<Text> texts;
  struct Emitter {
    const ParticleEmitter* emitter;
    int layer;
  };
  // Those with live particles, active or not (the particles out finish their flight), in the
  // same order.
  std::vector<Emitter> emitters;

  // Refills the lists, keeping their storage.
  void gather(App& app);
};

}  // namespace platform
