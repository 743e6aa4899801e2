#include "platform/render/shaders.h"

#include <vector>

#include "platform/core/failure.h"

namespace platform {

const char* shader_header() { return "#version 330 core\n"; }

namespace {

// What the compiler or linker said about `object`.
std::string info_log(GLuint object, void (*get_iv)(GLuint, GLenum, GLint*),
                     void (*get_log)(GLuint, GLsizei, GLsizei*, GLchar*)) {
  GLint length = 0;
  get_iv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(length) + 1);
  get_log(object, length, nullptr, log.data());
  return log.data();
}

GLuint compile(const std::string& name, GLenum kind, const char* body) {
  const GLuint shader = glCreateShader(kind);
  const char* parts[] = {shader_header(), "precision mediump float;\n", body};
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    const std::string log = info_log(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    throw Failure("shader '" + name + "' does not compile: " + log);
  }
  return shader;
}
}  // namespace

GLuint build_program(const std::string& name, const char* vertex_body, const char* fragment_body) {
  const GLuint vs = compile(name, GL_VERTEX_SHADER, vertex_body);
  const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment_body);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    const std::string log = info_log(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    throw Failure("shader '" + name + "' does not link: " + log);
  }
  return program;
}

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat4 u_view_projection;
uniform mat3 u_normal_matrix;
out vec3 v_world;
out vec3 v_normal;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = normalize(u_normal_matrix * a_normal);
  gl_Position = u_view_projection * world;
}
)";

// Patterns are laid out in world space on the plane the surface faces, so they stay put while
// the phone moves. 0 plain, 1 checker, 2 stripes.
const char* const kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
uniform vec4 u_color;
uniform vec4 u_second;
uniform int u_pattern;
uniform float u_tile;
uniform int u_lit;
uniform vec3 u_light;
out vec4 frag_color;
void main() {
  vec3 n = normalize(v_normal);
  vec2 uv;
  if (abs(n.y) > 0.5) uv = v_world.xz;
  else if (abs(n.x) > 0.5) uv = vec2(v_world.z, v_world.y);
  else uv = vec2(v_world.x, v_world.y);
  vec2 cell = floor(uv / u_tile);
  float pick = 0.0;
  if (u_pattern == 1) pick = mod(cell.x + cell.y, 2.0);
  else if (u_pattern == 2) pick = mod(cell.x, 2.0);
  vec4 base = mix(u_color, u_second, pick);
  float light = 1.0;
  if (u_lit == 1) light = 0.4 + 0.65 * max(dot(n, u_light), 0.0);
  frag_color = vec4(base.rgb * light, base.a);
}
)";

const char* const kPlaneVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_view_projection;
out vec2 v_floor;
void main() {
  v_floor = a_position.xz;
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Dots 10 cm apart, laid out in world space so that they stay put while the plane grows.
const char* const kPlaneFragment = R"(
in vec2 v_floor;
uniform float u_alpha;
out vec4 frag_color;
void main() {
  vec2 cell = fract(v_floor / 0.1) - 0.5;
  float dot_mask = 1.0 - smoothstep(0.10, 0.16, length(cell));
  frag_color = vec4(1.0, 1.0, 1.0, u_alpha * (0.18 + 0.62 * dot_mask));
}
)";

const char* const kWorldTextVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_projection;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = u_view_projection * (u_model * vec4(a_position, 1.0));
}
)";

// The atlas holds white glyphs whose alpha is their coverage.
const char* const kWorldTextFragment = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec4 u_color;
out vec4 frag_color;
void main() { frag_color = vec4(u_color.rgb, u_color.a * texture(u_texture, v_uv).a); }
)";

// a_corner runs over the quad from -0.5 to 0.5; u_right and u_up are the camera's in the world.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_centre_size;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_offset;
out vec4 v_color;
void main() {
  v_offset = a_corner * 2.0;
  v_color = a_color;
  vec3 world = a_centre_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * a_centre_size.w;
  gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

// Full at the centre, falling smoothly to nothing at the rim.
const char* const kParticleFragment = R"(
in vec2 v_offset;
in vec4 v_color;
out vec4 frag_color;
void main() {
  float r2 = dot(v_offset, v_offset);
  if (r2 >= 1.0) discard;
  float mask = (1.0 - r2) * (1.0 - r2);
  frag_color = v_color * mask;
}
)";

// The quads come laid out in the world (platform/render/dot_painter.h); a_corner runs over the
// circle of radius 1 that the outline of the dot is.
const char* const kDotVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_projection;
out vec2 v_offset;
flat out vec4 v_color;
void main() {
  v_offset = a_corner;
  v_color = a_color;
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

const char* const kDotFragment = R"(
in vec2 v_offset;
flat in vec4 v_color;
out vec4 frag_color;
void main() {
  if (dot(v_offset, v_offset) > 1.0) discard;
  frag_color = v_color;
}
)";

// Draw-list positions are output pixels, y down from the top; the projection maps them so that
// row 0 of the framebuffer is the top of the picture (see GlRenderer).
const char* const kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_size;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position.x / u_size.x * 2.0 - 1.0, a_position.y / u_size.y * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag_color;
void main() { frag_color = v_color * texture(u_texture, v_uv); }
)";

}  // namespace platform
