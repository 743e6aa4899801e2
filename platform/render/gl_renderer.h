#pragma once
// The OpenGL renderer. It always draws into framebuffer objects whose row 0 is the top of the
// picture (the projections are flipped vertically, which costs nothing), so read-backs come out
// top-down with one copy; the window flips the screen's picture back while it shows it. A camera
// target last read turned half way round is drawn turned from the next frame on (the projection
// turned instead of flipped, which costs nothing either), so that read is one copy too; the UI
// shows such a target upright all the same.
//
// Per camera: the room as the phone camera's picture with the detected planes on it (cameras that
// follow the device), the lit meshes of its layers (a draw each), all dots of its layers in one
// instanced draw (platform/render/dot_painter.h), its layers' particles, then its layers' world
// texts; then the UI canvases over the screen's picture.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl.h"
#include "platform/render/gl_context.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_list.h"

struct ImFont;
struct ImDrawData;
struct ImGuiContext;

namespace platform {

class Camera;
class DotPainter;
class GlyphAtlases;
class ParticlePainter;
class PlanePainter;
class PrimitiveMeshes;
class WorldTextPainter;
struct Room;

class GlRenderer final : public RenderBackend {
 public:
  // `context` is made current for every call. With `draw_every_frame` the screen is drawn in each
  // frame (a window); without it only when it is read (headless runs). Camera targets are drawn
  // every frame either way.
  GlRenderer(std::unique_ptr<GlContext> context, bool draw_every_frame);
  ~GlRenderer() override;

  void render(App& app) override;
  using RenderBackend::read_pixels;
  void read_pixels(App& app, const RenderTexture& texture, Texture& out, PixelOrder order) override;
  void read_screen(App& app, Texture& out) override;

  // The pixel size the screen is drawn at; the logical screen's size when not set.
  void set_output_size(int width, int height);
  // Copies the last drawn screen into the bound default framebuffer at this viewport, upright.
  void present(int x, int y, int width, int height);
  // Drawn over the UI, inside the screen's ImGui frame (the window's help).
  std::function<void()> overlay;
  const std::string& renderer_name() const { return name_; }
  // GPU copies of CPU textures kept: one for each texture drawn that still exists.
  std::size_t texture_copies() const { return textures_.size(); }
  // The sizes the UI's glyphs are held at, smallest first, and the bytes of their atlas pages.
  std::vector<float> glyph_sizes() const;
  std::size_t glyph_bytes() const;

  // The draw calls of the frame drawn last (its camera targets and, once drawn, its screen): one
  // per mesh drawn, the room's surfaces not counted, and those that drew dots.
  struct DrawCounts {
    std::size_t meshes = 0, dots = 0;
  };
  const DrawCounts& draw_counts() const { return counts_; }
  // Off: each dot is drawn as a mesh of its own, a coarse sphere (120 triangles), as dots were
  // drawn before they were batched; kept for the benchmarks' baseline and to compare pictures.
  bool batch_dots = true;

 private:
  struct Framebuffer {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    void ensure(int w, int h);
    void release();
  };
  struct Target {
    std::weak_ptr<RenderTexture> texture;
    Framebuffer framebuffer;
    // The order its rows are stored in now, and the one the next frame draws it in: its last read's.
    PixelOrder stored = PixelOrder::top_down;
    PixelOrder read_order = PixelOrder::top_down;
  };

  void draw_screen(App& app);
  void draw_camera(App& app, const Camera& camera, int width, int height, bool clear_colour, PixelOrder order);
  void draw_room(const Room& room, const Mat4& view_projection);
  void draw_meshes(const Camera& camera, const Mat4& view_projection);
  // Zeroes the draw counts when the App is on a frame other than the one they count.
  void start_counts(App& app);
  void draw_ui(App& app, int width, int height);
  void draw_lists(const ImDrawData& data, int width, int height);
  GLuint sprite(App& app, const std::string& path);
  GLuint texture(const Texture& texture);
  void release_gone();
  Vec2 output_size(App& app) const;
  void read(const Framebuffer& fb, Texture& out);

  std::unique_ptr<GlContext> context_;
  bool draw_every_frame_;
  std::string name_;
  int output_width_ = 0, output_height_ = 0;
  Framebuffer screen_;
  std::uint64_t screen_frame_ = ~0ull;
  DrawCounts counts_;
  std::uint64_t counts_frame_ = ~0ull;
  // Gathered by render() and by read_screen() right before they draw from it.
  RenderList list_;
  std::unordered_map<const RenderTexture*, Target> targets_;
  std::unique_ptr<PrimitiveMeshes> meshes_;
  std::unique_ptr<PlanePainter> planes_;
  std::unique_ptr<DotPainter> dots_;
  std::unique_ptr<ParticlePainter> particles_;
  std::unique_ptr<WorldTextPainter> world_texts_;
  GLuint mesh_program_ = 0, ui_program_ = 0;
  GLuint ui_vao_ = 0, ui_vbo_ = 0, ui_ebo_ = 0;
  GLuint font_texture_ = 0;
  ImGuiContext* imgui_ = nullptr;
  ImFont* metrics_ = nullptr;
  std::unique_ptr<GlyphAtlases> glyphs_;
  struct Sprite {
    GLuint id = 0;
    bool failed = false;
  };
  std::unordered_map<std::string, Sprite> sprites_;
  struct Uploaded {
    std::weak_ptr<const void> texture;
    GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
  };
  // By texture id: an address can come back for a new texture, an id never does.
  std::unordered_map<std::uint64_t, Uploaded> textures_;
};

}  // namespace platform
