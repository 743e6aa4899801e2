#pragma once
// A camera: what the renderer draws the scene from, and the mappings between world, screen
// (pixels of what the camera renders into, origin bottom-left) and viewport (0..1, origin
// bottom-left) that behaviours use. A camera looks along its node's -z.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class App;
template <class T>
class TypeBuilder;

// A picture a camera renders into instead of the screen; read it back through the App's
// renderer. A camera target's rows are stored from the top of the picture down.
class RenderTexture {
 public:
  RenderTexture(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // Bumped each time a camera has rendered into it.
  std::uint64_t version() const { return version_; }
  void rendered() { ++version_; }

 private:
  int width_;
  int height_;
  std::uint64_t version_ = 0;
};

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, -1.0f};
};

class Camera : public Component {
 public:
  // Field of view in degrees across the longer side of what it renders into: vertical when that is
  // taller than wide, horizontal when wider than tall (view_half_extents), as a phone's camera,
  // whose sensor turns with the phone, does not zoom when the phone turns.
  float field_of_view = 60.0f;
  float near_clip = 0.05f;
  float far_clip = 200.0f;
  Color background{0.0f, 0.0f, 0.0f, 1.0f};
  // Takes the simulated phone's pose every frame and shows the room (the phone camera's
  // picture) behind everything else, as a camera on a node with an ArPoseDriver does.
  bool follow_device = false;
  // Cameras draw in rising depth order; the screen shows the last one's picture over the others.
  int depth = 0;
  // Layers this camera draws (bit n: layer n).
  unsigned culling_mask = 0xFFFFFFFFu;
  std::shared_ptr<RenderTexture> target;
  // The target follows the screen's size (a new one when the screen's size changes), so that its
  // viewport is the screen's: a pointer's screen position maps through this camera as through
  // one that renders to the screen.
  bool screen_sized_target = false;

  // A scene file gives the target by its size ([0, 0]: the screen), or as screen-sized.
  void after_fields_set() override;
  // Makes a screen-sized target again when the screen's size is no longer its size.
  void fit_target();

  // Pixel size of what it renders into: its target's, else the screen's.
  Vec2 pixel_size() const;
  float aspect() const;
  Mat4 view() const;
  Mat4 projection() const;

  // Screen points carry the distance in front of the camera (world units along its view) in z.
  Vec3 world_to_screen(Vec3 world) const;
  Vec3 screen_to_world(Vec3 screen) const;
  Vec3 viewport_to_screen(Vec3 viewport) const;
  Vec3 screen_to_viewport(Vec3 screen) const;
  Vec3 world_to_viewport(Vec3 world) const { return screen_to_viewport(world_to_screen(world)); }
  Vec3 viewport_to_world(Vec3 viewport) const { return screen_to_world(viewport_to_screen(viewport)); }
  Ray screen_point_to_ray(Vec2 screen) const;

  static void describe(TypeBuilder<Camera>& type);

 private:
  Vec2 target_size_{0.0f};
};

// The primitive shapes a mesh renderer draws, each of size 1 around its node's origin; a wedge is
// the box cut along a diagonal: full height at +z, its slope falling to the bottom edge at -z.
enum class Primitive { box, cylinder, sphere, plane, cone, dot, wedge };

class MeshRenderer : public Component {
 public:
  Primitive primitive = Primitive::box;
  // The material's colour.
  Color color{0.8f, 0.8f, 0.8f, 1.0f};
  // Lit by the scene's light (else flat colour).
  bool lit = true;

  static void describe(TypeBuilder<MeshRenderer>& type);
};

// Fits the screen-sized targets of the App's cameras to the screen, before they render.
void fit_screen_sized_targets(App& app);

}  // namespace platform
