/*
 * Draws an App's scene and UI with OpenGL and reads the pictures back. render() gathers one draw
 * list, then draws each camera that has a target into a framebuffer kept for that target; cameras
 * without one share the screen's framebuffer, over which the UI is painted. The screen is drawn
 * either within render() or when read_screen() first needs it in a frame. It is stored top down,
 * while a target is stored in the order its last read-back asked for, which keeps repeated reads a
 * plain copy. Framebuffers and uploaded textures are cached by address next to a weak reference,
 * so render() drops the entries of dead objects before it looks any up.
 */
#include "platform/render/gl_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/app.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/device.h"
#include "platform/ar/pose_driver.h"
#include "platform/render/camera.h"
#include "platform/render/dot_painter.h"
#include "platform/render/glyph_atlas.h"
#include "platform/files/image_file.h"
#include "platform/render/meshes.h"
#include "platform/render/particle_painter.h"
#include "platform/render/plane_painter.h"
#include "platform/render/shaders.h"
#include "platform/render/ui_painter.h"
#include "platform/render/world_text_painter.h"

namespace platform {

namespace {

// Both ImGui's measuring font and the glyph atlases load this one file, so the advances that lay a
// text out belong to the same face as the glyphs drawn.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Latin with the supplements German and Indonesian need, and general punctuation.
constexpr ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x20AC, 0x20AC, 0x2190, 0x21FF, 0};
// ImGui's own font: the window's help draws with it, and its advances (linear in the size) measure
// and wrap every text. The glyphs of the UI's texts come from the atlases of their own sizes.
constexpr float kMetricsFontSize = 20.0f;

// Rendering into framebuffers whose row 0 is the top: flip y after projecting.
const Mat4 kFlip = glm::scale(Mat4(1.0f), Vec3(1.0f, -1.0f, 1.0f));
// Rendering turned half way round: row 0 is the bottom (as OpenGL has it) and column 0 the right,
// so a read-back, which starts at row 0, comes out turned. A turn of the picture, not a mirror: the
// triangles keep their winding.
const Mat4 kTurn = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
// One fixed direction for all cameras, brought to length 1 here and handed to the mesh shader as
// u_light.
const Vec3 kLight = glm::normalize(Vec3(0.35f, 1.0f, 0.45f));

// Turns a read-back half way round in place: the last pixel becomes the first. Only a read in the
// other order than the target was last drawn in takes it; the next frame is drawn in the new order.
void turn_half_way(Texture& picture) {
  std::uint8_t* data = picture.bgra.data();
  // b starts one past the last pixel and steps down before each swap. With 4 pixels 0 and 3 swap,
  // then 1 and 2; with 3 pixels 0 and 2 swap and the middle one stays. An empty picture fails the
  // test at once.
  for (std::size_t a = 0, b = picture.bgra.size() / 4; a + 1 < b; ++a) {
    --b;
    // Whole pixels move as 4 bytes, so the channel order within a pixel is kept; memcpy avoids
    // reading the byte buffer through a pointer of another type.
    std::uint32_t first, last;
    std::memcpy(&first, data + a * 4, 4);
    std::memcpy(&last, data + b * 4, 4);
    std::memcpy(data + a * 4, &last, 4);
    std::memcpy(data + b * 4, &first, 4);
  }
}

}  // namespace

// Makes the framebuffer w x h, keeping it and its picture when it already has that size. A change
// of size starts over with new objects and undefined contents. The early return binds nothing, so
// callers bind the fbo themselves.
void GlRenderer::Framebuffer::ensure(int w, int h) {
  if (fbo && w == width && h == height) return;
  release();
  width = w;
  height = h;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  // Unsized and given as BGRA, the colour is stored in the read-backs' own order (Mesa picks its
  // B8G8R8A8 format), so a read-back is a plain copy; sized RGBA8 would make it a conversion of
  // every pixel, four times as slow on llvmpipe.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has no mipmaps, and GL's default minifying filter needs them: without this the UI
  // could not sample a camera's picture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  // Depth is only tested against while drawing and never sampled, so a renderbuffer is enough.
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw Failure("a framebuffer of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is incomplete");
}

// Needs the context current. Zeroing the names makes a second call do nothing and tells ensure()
// that there is no framebuffer to keep.
void GlRenderer::Framebuffer::release() {
  if (!fbo) return;
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &color);
  glDeleteRenderbuffers(1, &depth);
  fbo = color = depth = 0;
}

GlRenderer::GlRenderer(std::unique_ptr<GlContext> context, bool draw_every_frame)
    : context_(std::move(context)), draw_every_frame_(draw_every_frame) {
  // Must come before the painters are made: they create GL objects in their constructors, as
  // DotPainter does.
  context_->make_current();
  name_ = context_->renderer_name();
  meshes_ = std::make_unique<PrimitiveMeshes>();
  planes_ = std::make_unique<PlanePainter>();
  dots_ = std::make_unique<DotPainter>();
  particles_ = std::make_unique<ParticlePainter>();
  world_texts_ = std::make_unique<WorldTextPainter>();
  mesh_program_ = build_program("mesh", kMeshVertex, kMeshFragment);
  ui_program_ = build_program("ui", kUiVertex, kUiFragment);
  glGenVertexArrays(1, &ui_vao_);
  glGenBuffers(1, &ui_vbo_);
  glGenBuffers(1, &ui_ebo_);
  // The vertex array records the attribute layout and both buffers, so draw_lists() only has to
  // bind it and refill the buffers.
  glBindVertexArray(ui_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ebo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // ImGui packs a colour into four bytes; GL_TRUE scales them to 0..1 for the shader, 255 becoming
  // 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);

  imgui_ = ImGui::CreateContext();
  // CreateContext makes the new context current only if there was none, so with a second renderer
  // in the process the calls below would otherwise reach the other one's context.
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  // With no file names ImGui writes no settings or log into the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Lets ImGui keep 16-bit indices in lists of more than 65,536 vertices by giving commands a
  // vertex offset, which draw_lists() honours.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  metrics_ = io.Fonts->AddFontFromFileTTF(kFontFile, kMetricsFontSize, nullptr, kGlyphs);
  if (!metrics_) throw Failure(std::string("the font ") + kFontFile + " cannot be read (package fonts-dejavu-core)");
  glyphs_ = std::make_unique<GlyphAtlases>(kFontFile);
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // The pixels belong to ImGui's atlas, so they are uploaded before ClearTexData() frees them.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  glGenTextures(1, &font_texture_);
  glBindTexture(GL_TEXTURE_2D, font_texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The GL name travels through ImGui as a pointer-sized id; draw_lists() casts it back when it
  // binds the texture.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(font_texture_)));
  io.Fonts->ClearTexData();
}

// The GL deletes act on whatever context is current, so this one is made current first. The
// painters are reset by hand at the end of the body, while the context surely still exists.
GlRenderer::~GlRenderer() {
  context_->make_current();
  ImGui::DestroyContext(imgui_);
  glyphs_.reset();
  for (auto& [key, target] : targets_) target.framebuffer.release();
  screen_.release();
  for (auto& [path, s] : sprites_) glDeleteTextures(1, &s.id);
  for (auto& [t, u] : textures_) glDeleteTextures(1, &u.id);
  glDeleteTextures(1, &font_texture_);
  glDeleteBuffers(1, &ui_vbo_);
  glDeleteBuffers(1, &ui_ebo_);
  glDeleteVertexArrays(1, &ui_vao_);
  glDeleteProgram(mesh_program_);
  glDeleteProgram(ui_program_);
  meshes_.reset();
  planes_.reset();
  dots_.reset();
  particles_.reset();
  world_texts_.reset();
}

std::vector<float> GlRenderer::glyph_sizes() const { return glyphs_->sizes(); }
std::size_t GlRenderer::glyph_bytes() const { return glyphs_->bytes(); }

void GlRenderer::set_output_size(int width, int height) {
  output_width_ = width;
  output_height_ = height;
}

// The size set by set_output_size() counts only when both numbers are positive; otherwise, as with
// 0 x 0, the picture takes the size of the App's screen.
Vec2 GlRenderer::output_size(App& app) const {
  if (output_width_ > 0 && output_height_ > 0) return {static_cast<float>(output_width_), static_cast<float>(output_height_)};
  return app.screen().size();
}

void GlRenderer::render(App& app) {
  context_->make_current();
  // Comes before any lookup in targets_: a new RenderTexture may lie at a dead one's address and
  // would find its entry.
  release_gone();
  glyphs_->begin_frame();
  list_.gather(app);
  start_counts(app);
  for (const Camera* camera : list_.cameras) {
    if (!camera->target) continue;
    Target& t = targets_[camera->target.get()];
    // A fresh entry's weak reference is empty and counts as expired, so this fills it in. The map
    // does not keep the texture alive.
    if (t.texture.expired()) t.texture = camera->target;
    t.framebuffer.ensure(camera->target->width(), camera->target->height());
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer.fbo);
    // Draws in the order last asked for by read_pixels(), and notes it, so that a read can tell
    // whether the picture still has to be turned.
    t.stored = t.read_order;
    // Clears the colour for each camera, so of two cameras sharing a target only the later one's
    // picture stays.
    draw_camera(app, *camera, camera->target->width(), camera->target->height(), true, t.stored);
    camera->target->rendered();
  }
  if (draw_every_frame_) draw_screen(app);
}

// Clears the counts once per clock frame. A read_screen() that draws later in the same frame
// therefore adds to what render() counted.
void GlRenderer::start_counts(App& app) {
  if (counts_frame_ == app.clock().frame()) return;
  counts_frame_ = app.clock().frame();
  counts_ = {};
}

// Frees the GL objects of render textures and pictures whose owners are gone. Needs the context
// current.
void GlRenderer::release_gone() {
  for (auto it = targets_.begin(); it != targets_.end();) {
    if (it->second.texture.expired()) {
      it->second.framebuffer.release();
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
  // The predicate deletes the GL texture as it picks the entry for removal. An entry that was
  // never uploaded holds name 0, which GL ignores.
  std::erase_if(textures_, [](const auto& entry) {
    if (!entry.second.texture.expired()) return false;
    glDeleteTextures(1, &entry.second.id);
    return true;
  });
}

void GlRenderer::draw_screen(App& app) {
  const Vec2 size = output_size(app);
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  screen_.ensure(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
  glViewport(0, 0, w, h);
  // Black shows behind the UI when no camera draws to the screen.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  bool first = true;
  for (const Camera* camera : list_.cameras) {
    // The first camera clears to its background; the later ones clear only depth, so their
    // pictures lie over what is already there.
    if (camera->target) continue;
    draw_camera(app, *camera, w, h, first, PixelOrder::top_down);
    first = false;
  }
  draw_ui(app, w, h);
  // Lets read_screen() reuse this picture for the rest of the clock frame.
  screen_frame_ = app.clock().frame();
}

void GlRenderer::draw_camera(App& app, const Camera& camera, int width, int height, bool clear_colour,
                             PixelOrder order) {
  glViewport(0, 0, width, height);
  // The state is set afresh because the UI pass leaves depth testing off, and because glClear
  // obeys both the scissor and the depth mask. Culling stays off: kFlip mirrors the picture and so
  // reverses the triangles' winding.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  if (clear_colour) {
    const Color bg = camera.background;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  // Taken from the size being drawn, not from the camera, since set_output_size() can make the
  // screen picture differ from the App's screen.
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const Mat4 projection = perspective_projection(camera.field_of_view, aspect, camera.near_clip, camera.far_clip);
  // Read from the right: view, projection, then the flip or turn in clip space. With kFlip a point
  // at the top, y = 1, goes to y = -1, which is row 0.
  const Mat4 view_projection = (order == PixelOrder::turned_half_way ? kTurn : kFlip) * projection * camera.view();
  glUseProgram(mesh_program_);
  glUniform3fv(glGetUniformLocation(mesh_program_, "u_light"), 1, glm::value_ptr(kLight));
  if (follows_device(camera)) {
    draw_room(app.device().room(), view_projection);
    planes_->draw(app.ar().planes(), app.clock().unscaled_time(), view_projection);
    glClear(GL_DEPTH_BUFFER_BIT);  // the room is the camera's picture: everything else is in front of it
    // The plane painter may have put its own program in use, and MeshDraw's uniforms go to the
    // current one. u_light need not be set again, as a program keeps its uniforms.
    glUseProgram(mesh_program_);
  }
  draw_meshes(camera, view_projection);
  particles_->draw(list_.emitters, camera, view_projection);
  world_texts_->draw(list_.texts, camera.culling_mask, view_projection,
                     Vec2(static_cast<float>(width), static_cast<float>(height)), *metrics_, *glyphs_);
}

namespace {

// Draws one primitive with the mesh shader. The program must already be in use. Without a surface
// it passes pattern 0, tile 1 and the same colour twice, which overwrites what a room surface set
// before.
struct MeshDraw {
  GLuint program;
  const PrimitiveMeshes& meshes;
  void operator()(Primitive primitive, const Mat4& model, const Mat4& view_projection, Color color, bool lit,
                  const Surface* surface = nullptr) const {
    glUniformMatrix4fv(glGetUniformLocation(program, "u_model"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(glGetUniformLocation(program, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
    // The inverse transpose keeps normals at right angles to a surface under uneven scale: a scale
    // of (2, 1, 1) halves a normal's x instead of doubling it.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(glGetUniformLocation(program, "u_normal_matrix"), 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4f(glGetUniformLocation(program, "u_color"), color.r, color.g, color.b, color.a);
    const Color second = surface ? surface->second : color;
    glUniform4f(glGetUniformLocation(program, "u_second"), second.r, second.g, second.b, second.a);
    glUniform1i(glGetUniformLocation(program, "u_pattern"), surface ? static_cast<int>(surface->pattern) : 0);
    glUniform1f(glGetUniformLocation(program, "u_tile"), surface ? surface->tile : 1.0f);
    glUniform1i(glGetUniformLocation(program, "u_lit"), lit ? 1 : 0);
    meshes.draw(primitive);
  }
};

}  // namespace

// Draws the room centred on the world's origin with its floor at y = 0, whatever the camera's
// culling mask.
void GlRenderer::draw_room(const Room& room, const Mat4& view_projection) {
  const MeshDraw draw{mesh_program_, *meshes_};
  const Vec2 f = room.floor_size;
  draw(Primitive::plane, glm::scale(Mat4(1.0f), Vec3(f.x, 1.0f, f.y)), view_projection, room.floor.color, true,
       &room.floor);
  const float h = room.wall_height;
  struct Wall {
    Vec3 centre;
    float yaw;
    float width;
  };
  // At yaw 0 a wall faces +z, so each yaw turns it towards the middle: 90 makes the wall at -x
  // face +x. For a floor of 4 x 6 and a height of 2.5 the first wall is 4 wide around (0, 1.25,
  // -3), the third 6 wide around (-2, 1.25, 0).
  const Wall walls[] = {{{0, h / 2, -f.y / 2}, 0.0f, f.x},
                        {{0, h / 2, f.y / 2}, 180.0f, f.x},
                        {{-f.x / 2, h / 2, 0}, 90.0f, f.y},
                        {{f.x / 2, h / 2, 0}, -90.0f, f.y}};
  for (const Wall& w : walls) {
    // A plane faces +y; turn it to face into the room.
    const Mat4 model = glm::translate(Mat4(1.0f), w.centre) * glm::rotate(Mat4(1.0f), glm::radians(w.yaw), kUp) *
                       glm::rotate(Mat4(1.0f), glm::radians(90.0f), kRight) * glm::scale(Mat4(1.0f), Vec3(w.width, 1.0f, h));
    draw(Primitive::plane, model, view_projection, room.walls.color, true, &room.walls);
  }
  for (const RoomBox& box : room.boxes) {
    // base is the middle of the box's underside while the primitive is centred on its origin,
    // hence the lift by half the height: a box 0.8 high on the floor is centred at y = 0.4. It is
    // scaled before it is turned, so size runs along the box's own sides.
    const Mat4 model = glm::translate(Mat4(1.0f), box.base + Vec3(0.0f, box.size.y / 2, 0.0f)) *
                       glm::rotate(Mat4(1.0f), glm::radians(box.yaw), kUp) * glm::scale(Mat4(1.0f), box.size);
    draw(Primitive::box, model, view_projection, box.surface.color, true, &box.surface);
  }
}

void GlRenderer::draw_meshes(const Camera& camera, const Mat4& view_projection) {
  const MeshDraw draw{mesh_program_, *meshes_};
  for (const RenderList::Mesh& m : list_.meshes) {
    // Layer 3 tests bit value 8. Layers must lie in 0..31 for the shift to be defined.
    if (!(camera.culling_mask & (1u << m.layer))) continue;
    const MeshRenderer& mesh = *m.renderer;
    draw(mesh.primitive, m.world, view_projection, mesh.color, mesh.lit);
    ++counts_.meshes;
  }
  if (batch_dots) {
    // counts_.dots counts draw calls, not dots: 500 visible dots add 1 here and 500 in the loop
    // below. The batch leaves its own program in use, so no MeshDraw may follow it without binding
    // the mesh program again.
    counts_.dots += dots_->draw(list_.dots, camera, view_projection);
    return;
  }
  for (const RenderList::Mesh& m : list_.dots) {
    if (!(camera.culling_mask & (1u << m.layer))) continue;
    draw(Primitive::dot, m.world, view_projection, m.renderer->color, false);
    ++counts_.dots;
  }
}

// Loads a sprite on first use and keeps it by path until the renderer goes. A failure is kept too:
// the id stays 0, the file is not tried again and the error is logged once.
GLuint GlRenderer::sprite(App& app, const std::string& path) {
  auto [it, fresh] = sprites_.try_emplace(path);
  Sprite& s = it->second;
  if (!fresh || s.failed) return s.id;
  try {
    const Texture picture = read_png(app.resources() / path);
    glGenTextures(1, &s.id);
    glBindTexture(GL_TEXTURE_2D, s.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // With GL's default of repeating, linear filtering would blend the opposite edge into the
    // sprite's border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 picture.bgra.data());
  } catch (const std::exception& e) {
    s.failed = true;
    app.log().error("The sprite '" + path + "' cannot be shown: " + e.what());
  }
  return s.id;
}

// Uploads a picture again only when its version or size has changed. The GL name stays the same
// across uploads.
GLuint GlRenderer::texture(const Texture& t) {
  auto [at, fresh] = textures_.try_emplace(t.id());
  Uploaded& u = at->second;
  if (fresh) u.texture = t.lifetime();
  if (u.id && u.version == t.version() && u.width == t.width && u.height == t.height) return u.id;
  // Too few bytes for the stated size would make GL read past the buffer, so the earlier upload
  // stays in use, or 0 if there is none. A 64 x 32 picture needs 8192 bytes. The cast comes first
  // so that the product is not computed in int.
  if (t.bgra.size() < static_cast<std::size_t>(t.width) * t.height * 4) return u.id;
  if (!u.id) glGenTextures(1, &u.id);
  glBindTexture(GL_TEXTURE_2D, u.id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, t.bgra.data());
  u.version = t.version();
  u.width = t.width;
  u.height = t.height;
  return u.id;
}

void GlRenderer::draw_ui(App& app, int width, int height) {
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  // ImGui requires a time step above zero, so a frame in which no time passed counts as 1 ms.
  io.DeltaTime = std::max(static_cast<float>(app.clock().unscaled_delta_time()), 1e-3f);
  ImGui::NewFrame();
  UiTextures textures;
  // The font texture also holds ImGui's white pixel, which plain shapes sample.
  textures.white = io.Fonts->TexID;
  textures.sprite = [&](const AssetRef& a) -> ImTextureID {
    const GLuint id = sprite(app, a.path);
    return id ? reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(id)) : nullptr;
  };
  textures.texture = [&](const Texture& t) -> ImTextureID {
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture(t)));
  };
  // Gives an empty result for a texture no camera has rendered yet. The second value tells the
  // painter that the picture is stored turned half way round.
  textures.render_texture = [&](const RenderTexture& t) -> UiTextures::Target {
    const auto it = targets_.find(&t);
    if (it == targets_.end() || it->second.texture.expired() || !it->second.framebuffer.color) return {};
    return {reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(it->second.framebuffer.color)),
            it->second.stored == PixelOrder::turned_half_way};
  };
  // The background list lies beneath ImGui's windows, so whatever overlay() opens appears above
  // the App's UI. Both must run between NewFrame() and Render().
  UiPainter(app, *ImGui::GetBackgroundDrawList(), textures, *metrics_, *glyphs_,
            Vec2(static_cast<float>(width), static_cast<float>(height)))
      .paint();
  if (overlay) overlay();
  ImGui::Render();
  draw_lists(*ImGui::GetDrawData(), width, height);
}

void GlRenderer::draw_lists(const ImDrawData& data, int width, int height) {
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has factors of its own so that an opaque picture stays opaque: alpha 0.5 over 1 gives
  // 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(ui_program_);
  glUniform2f(glGetUniformLocation(ui_program_, "u_size"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(glGetUniformLocation(ui_program_, "u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(ui_vao_);
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    // Both buffers are refilled for each list, so a list's commands are issued before the next
    // upload.
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                 list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                 list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) continue;
      const ImVec4 clip = cmd.ClipRect;
      // An empty rectangle shows nothing, and a negative size would make glScissor fail and leave
      // the previous command's rectangle in force.
      if (clip.z <= clip.x || clip.w <= clip.y) continue;
      // Row 0 is the top, so the draw list's y is the framebuffer's y.
      glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(clip.y), static_cast<GLsizei>(clip.z - clip.x),
                static_cast<GLsizei>(clip.w - clip.y));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID())));
      // IdxOffset counts indices and GL wants bytes: offset 6 with 2-byte indices is 12. VtxOffset
      // is added to each index to reach past the 16-bit range.
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                               sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)),
                               static_cast<GLint>(cmd.VtxOffset));
    }
  }
  glBindVertexArray(0);
  // draw_screen() clears its framebuffer without touching the scissor; left on, it would limit the
  // next frame's clear to the last command's rectangle.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

void GlRenderer::read(const Framebuffer& fb, Texture& out) {
  out.resize(fb.width, fb.height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.fbo);
  // Rows of 4-byte pixels are already multiples of 4 bytes, so GL adds no padding and the rows
  // fill the buffer exactly.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, fb.width, fb.height, GL_BGRA, GL_UNSIGNED_BYTE, out.bgra.data());
  out.changed();
}

// Reads a target's last picture in the order asked for. A texture no camera has rendered has no
// framebuffer here and is left to NullRenderer.
void GlRenderer::read_pixels(App& app, const RenderTexture& texture, Texture& out, PixelOrder order) {
  context_->make_current();
  auto it = targets_.find(&texture);
  if (it == targets_.end() || it->second.texture.expired()) {
    NullRenderer().read_pixels(app, texture, out, order);
    return;
  }
  Target& t = it->second;
  read(t.framebuffer, out);
  if (t.stored != order) {
    turn_half_way(out);
    // The turn altered the pixels after read() had marked them changed.
    out.changed();
  }
  // The next render() draws in this order, so a reader that keeps to one order stops paying for
  // the turn from then on.
  t.read_order = order;
}

void GlRenderer::read_screen(App& app, Texture& out) {
  context_->make_current();
  // Draws the screen only if that has not happened in this clock frame. A second read in the frame
  // returns the same picture, even if the scene has changed in between.
  if (screen_frame_ != app.clock().frame() || !screen_.fbo) {
    glyphs_->begin_frame();
    list_.gather(app);
    start_counts(app);
    draw_screen(app);
  }
  read(screen_, out);
}

// Stretches the last screen picture into a rectangle of the window, framebuffer 0; it draws
// nothing new.
void GlRenderer::present(int x, int y, int width, int height) {
  context_->make_current();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The target's y runs backwards because the picture's row 0 is its top and the window's is its
  // bottom: with y = 0 and height 100, row 0 lands at the upper edge, 100.
  glBlitFramebuffer(0, 0, screen_.width, screen_.height, x, y + height, x + width, y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

}  // namespace platform
